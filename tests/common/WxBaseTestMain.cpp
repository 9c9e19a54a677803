// main() of the tests of the window-free layers: they post and process wx events, so wxBase is
// initialised; no display needed.
#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx(argc, argv);
    if (!wx.IsOk())
        return 1;
    return RUN_ALL_TESTS();
}
