// What the operator is told when a serial device cannot be opened, for the errors an open can
// give, over real pseudo-terminals and a fake /proc.
#include "FakeSerialTree.h"
#include "PortDiagnosis.h"
#include "VirtualPort.h"

#include <gtest/gtest.h>

#include <climits>
#include <grp.h>
#include <unistd.h>

using devtest::FakeSerialTree;

namespace {

// Checks what DiagnoseOpenFailure says for a path and an error number, and which processes
// FindPortHolders lists. Each test starts with a plugged pseudo-terminal behind the link COM3 in
// the fake tree; Real follows that link to the device, and the messages must name the device even
// when given the link. The error numbers are passed in directly, so no failing open has to be
// provoked. One test searches a made-up process tree for holders, another the real /proc.
std::string Real(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

class DiagnosisTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(glove.Plug()) << glove.Error();
        device = Real(glove.DevicePath());
        ASSERT_FALSE(device.empty());
    }
    // Must stay declared before glove: members are built in declaration order, and glove's
    // initialiser already calls tree.Ports().
    FakeSerialTree tree;
    glovesim::VirtualPort glove{tree.Ports() + "/COM3"};
    std::string device;
};

TEST_F(DiagnosisTest, PermissionNamesTheOwningGroupAndTheFix) {
    // Whichever of these groups the system has; the device is handed to it.
    const group* g = ::getgrnam("dialout");
    if (!g)
        g = ::getgrnam("tty");
    ASSERT_NE(g, nullptr);
    // Copied because getgrnam returns static storage that a later group lookup may overwrite.
    const std::string name = g->gr_name;
    // A uid of -1 leaves the owner unchanged. Without root rights this works only if the user
    // belongs to the chosen group.
    ASSERT_EQ(::chown(device.c_str(), static_cast<uid_t>(-1), g->gr_gid), 0);
    for (const std::string& path : {glove.LinkPath(), device}) {
        for (int err : {EACCES, EPERM}) {
            const std::string text = DiagnoseOpenFailure(path, err, tree.Dev());
            SCOPED_TRACE(text);
            EXPECT_NE(text.find("No permission to open " + device), std::string::npos);
            EXPECT_NE(text.find("belongs to the group \"" + name + "\""), std::string::npos);
            EXPECT_NE(text.find("`sudo usermod -aG " + name + " $USER`, then log out and in"),
                      std::string::npos);
        }
    }
}

TEST_F(DiagnosisTest, EachKindOfFailureGetsItsOwnExplanation) {
    devtest::WriteFile(tree.Dev() + "/plain-file", "");
    // A dangling link: the message must still name its target, ttyUSB9, although that does not
    // exist.
    tree.Link(tree.Dev() + "/ttyUSB9", tree.Ports() + "/COM9");
    // Two processes of a fake /proc: ModemManager holds the glove, another something else.
    tree.Link(device, tree.Dev() + "/proc/812/fd/7");
    // The newline is there as in a real comm file, yet the expected text runs straight on from the
    // name to "(process 812)".
    devtest::WriteFile(tree.Dev() + "/proc/812/comm", "ModemManager\n");
    tree.Link(tree.Dev() + "/plain-file", tree.Dev() + "/proc/900/fd/3");
    devtest::WriteFile(tree.Dev() + "/proc/900/comm", "bash\n");
    tree.Link(device, tree.Dev() + "/proc/self/fd/1"); // not a process number
    const std::string proc = tree.Dev() + "/proc";
    // Never created, so the EWOULDBLOCK case finds no holder and falls back to "another program".
    const std::string empty = tree.Dev() + "/no-proc";
    struct Case {
        std::string path;
        int err;
        std::string procRoot;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {tree.Ports() + "/COM9",
         ENOENT,
         proc,
         {tree.Dev() + "/ttyUSB9 is not there", "plug the glove's adapter in"}},
        {glove.LinkPath(), ENXIO, proc, {device + " is not there"}},
        {tree.Dev() + "/plain-file", ENOTTY, proc, {"plain-file is not a serial device."}},
        {glove.LinkPath(),
         EBUSY,
         proc,
         {device + " is in use by ModemManager (process 812).", "udev rule"}},
        {glove.LinkPath(), EWOULDBLOCK, empty, {device + " is in use by another program."}},
        {glove.LinkPath(), EIO, proc, {"Cannot open " + device + ": Input/output error."}},
    };
    for (const Case& c : cases) {
        const std::string text = DiagnoseOpenFailure(c.path, c.err, c.procRoot);
        SCOPED_TRACE(c.path + ": " + text);
        for (const std::string& part : c.says)
            EXPECT_NE(text.find(part), std::string::npos) << part;
        // Process 812 holds the glove in the ENXIO and EIO cases too, but a holder may be named
        // only when the error means the port is in use.
        if (c.err != EBUSY) {
            EXPECT_EQ(text.find("ModemManager"), std::string::npos);
        }
    }
}

TEST_F(DiagnosisTest, HoldersAreFoundInTheRealProc) {
    // The virtual glove keeps its terminal's far side open in this very process.
    const std::vector<PortHolder> holders = FindPortHolders(glove.LinkPath());
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, ::getpid());
    const std::string text = DiagnoseOpenFailure(glove.LinkPath(), EWOULDBLOCK);
    EXPECT_NE(text.find("(process " + std::to_string(::getpid()) + ", this program)"),
              std::string::npos)
        << text;
    // A path that does not exist gives an empty list.
    EXPECT_TRUE(FindPortHolders(tree.Dev() + "/nothing-here").empty());
}

} // namespace
