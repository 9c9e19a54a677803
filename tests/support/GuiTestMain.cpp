// main() of the GUI tests that need no application object of the program's own.
#include "GuiTest.h"

#include <wx/app.h>

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
} // namespace

int main(int argc, char** argv) {
    return guitest::RunGuiTests(argc, argv, new TestApp, true);
}
