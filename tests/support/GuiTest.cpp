#include "GuiTest.h"

#include "Messages.h"

#include <wx/app.h>
#include <wx/init.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace guitest {

std::vector<wxString>& Messages() {
    static std::vector<wxString> messages;
    return messages;
}

void ClearMessages() {
    Messages().clear();
}

} // namespace guitest

namespace {
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE() << "wx assertion at " << file.utf8_str().data() << ":" << line << " in "
                  << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
                  << msg.utf8_str().data();
}

// The screen ctest gave this test (cmake/TestScreens.cmake): "id:<display number>,slots:1", or
// the id "display" for the DISPLAY the run was started with. Programs the test starts inherit it.
bool UseGivenScreen() {
    const char* group = std::getenv("CTEST_RESOURCE_GROUP_0_SCREENS");
    if (!group)
        return true; // not run by ctest
    const std::string text(group);
    const std::string id = text.rfind("id:", 0) == 0 ? text.substr(3, text.find(',') - 3) : "";
    if (id == "display")
        return true;
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "not a screen: CTEST_RESOURCE_GROUP_0_SCREENS=%s\n", group);
        return false;
    }
    setenv("DISPLAY", (":" + id).c_str(), 1);
    return true;
}
} // namespace

namespace guitest {

// Test discovery (--gtest_list_tests) runs without a display, so wx starts only for real runs.
int RunGuiTests(int argc, char** argv, wxApp* app, bool callOnInit) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!UseGivenScreen())
        return 2;
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv) || (callOnInit && !wxTheApp->CallOnInit())) {
        std::fprintf(stderr, "cannot initialise wxWidgets (is DISPLAY set?)\n");
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);
    SetMessageSink([](const wxString& text) { Messages().push_back(text); });
    const int result = RUN_ALL_TESTS();
    if (callOnInit)
        wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

} // namespace guitest
