// The program's folder is always an absolute path: a relative WINDIR means the folder under the
// working directory, and once pinned at start-up it stays there when the working directory
// changes. The ini files are opened through a library that puts a relative name under the home
// directory, so a relative path must never leave here.
#include "ScopedEnv.h"
#include "ScratchDir.h"
#include "WindowsDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(WindowsDirectory, RelativeFoldersAreTakenFromTheWorkingDirectory) {
    ScratchDir scratch("velmara-reldir");
    ScopedWorkingDir inside(scratch.Path());
    const std::string cwd = ScopedWorkingDir::Current();
    ScratchDir home("velmara-relhome");
    ScopedEnv homeEnv("HOME", home.Path().c_str());
    const std::string absoluteXdg = cwd + "/xdg";
    const struct {
        const char* windir; // nullptr: not set
        const char* xdg;    // nullptr: not set
        std::string expected;
    } cases[] = {
        {"settings", nullptr, cwd + "/settings"},
        {"./nested/deeper/", nullptr, cwd + "/nested/deeper"},
        {".", nullptr, cwd},
        {"./", nullptr, cwd},
        {nullptr, "relative-config", home.Path() + "/.config/velmara"},
        {nullptr, absoluteXdg.c_str(), cwd + "/xdg/velmara"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.windir ? c.windir : "(no WINDIR)") + " / " +
                     (c.xdg ? c.xdg : "(no XDG_CONFIG_HOME)"));
        ScopedEnv windir("WINDIR", c.windir);
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(c.expected, WindowsDirectory());
        EXPECT_EQ(c.expected + "/mirel.ini", ProjectFilePath());
        EXPECT_TRUE(IsDir(c.expected));
    }
    EXPECT_FALSE(IsDir(cwd + "/relative-config")) << "a relative XDG_CONFIG_HOME is ignored";

    // A working directory that was removed leaves a relative folder with no meaning: no folder
    // (the callers report that), rather than one somewhere else.
    ASSERT_EQ(0, ::mkdir((cwd + "/gone").c_str(), 0755));
    ScopedWorkingDir gone(cwd + "/gone");
    ASSERT_EQ(0, ::rmdir((cwd + "/gone").c_str()));
    ScopedEnv windir("WINDIR", "settings");
    EXPECT_EQ("", WindowsDirectory());
    EXPECT_EQ("", ProjectFilePath());
}

TEST(WindowsDirectory, APinnedRelativeFolderStaysWhenTheWorkingDirectoryChanges) {
    ScratchDir start("velmara-pin-start");
    ScratchDir later("velmara-pin-later");
    ScopedEnv windir("WINDIR", "lab/settings");
    std::string pinned;
    {
        ScopedWorkingDir inside(start.Path());
        pinned = ScopedWorkingDir::Current() + "/lab/settings";
        PinWindowsDirectory();
    }
    ASSERT_NE(nullptr, std::getenv("WINDIR"));
    EXPECT_EQ(pinned, std::getenv("WINDIR")) << "children of the program see the same folder";
    ScopedWorkingDir elsewhere(later.Path());
    EXPECT_EQ(pinned, WindowsDirectory());
    EXPECT_FALSE(IsDir(later.Path() + "/lab"));
    // An absolute WINDIR is left exactly as given.
    ScopedEnv absolute("WINDIR", (later.Path() + "/abs/").c_str());
    PinWindowsDirectory();
    EXPECT_EQ(later.Path() + "/abs/", std::getenv("WINDIR"));
}

} // namespace
