// A failed toolkit assertion in the program writes one line to the standard error and returns:
// no dialog ever stops a sampling program.
#include "AssertLog.h"

#include <wx/toplevel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

TEST(AssertLogTest, AFailedAssertionIsOneLineAndTheProgramGoesOn) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(nullptr, out);
    const size_t windows = wxTopLevelWindows.size();
    const wxAssertHandler_t test = LogAssertions(out);
    bool after = false;
    wxFAIL_MSG("probe: should have non zero page size");
    after = true; // the handler returned
    wxASSERT(1 + 1 == 3);
    wxSetAssertHandler(test);
    EXPECT_TRUE(after);
    EXPECT_EQ(windows, wxTopLevelWindows.size()) << "a window opened";

    std::rewind(out);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out))
        text += buf;
    std::fclose(out);
    const std::string file = __FILE__;
    const std::string first = "velmara: toolkit assertion failed at " + file + ":";
    ASSERT_EQ(0u, text.find(first)) << text;
    EXPECT_NE(std::string::npos, text.find("(probe: should have non zero page size)\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nvelmara: toolkit assertion failed at ")) << text;
    EXPECT_NE(std::string::npos, text.find(": 1 + 1 == 3\n")) << text;
    EXPECT_EQ(2, std::count(text.begin(), text.end(), '\n')) << text;
}

} // namespace
