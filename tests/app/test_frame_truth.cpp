// What the frame tells the operator, with real threads on virtual gloves: the displays marked
// when their values are old, the shown glove's own values on selection, the status bar, the
// note after a save, the unsaved mark in the title and Ctrl+S.
#include "test_frame_support.h"

#include "SessionBar.h"

#include "AccPanel.h"
#include "CommandIds.h"
#include "FingerPanel.h"
#include "LiveStatus.h"
#include "SamplingThread.h"

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

const int kPortA = 4;
const int kPortB = 5;
const int kMissingPort = 7;
// Bounds for conditions the twice-a-second refresh brings about; generous for a busy machine.
const int kWaitMs = 5000;

std::string Reason(MyFrame* frame) {
    return frame->Parts().finger->Status().reason;
}

// What a status bar field says in full (its tooltip holds it where a short form shows).
std::string StatusField(MyFrame* frame, int field) {
    auto* bar = dynamic_cast<SessionBar*>(frame->GetStatusBar());
    return bar ? std::string(bar->FullText(field).utf8_str()) : std::string("no session bar");
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Takes away the permission to open `device` until Give() or the end of the scope: its mode
// goes, and root, whom modes do not stop, acts as "nobody" meanwhile. The effective user is
// process-wide (glibc hands it to every thread), so the sampling thread's opens fail too.
class DeniedDevice {
public:
    explicit DeniedDevice(std::string device) : m_device(std::move(device)) {
        struct stat st;
        m_chmodded = ::stat(m_device.c_str(), &st) == 0 && ::chmod(m_device.c_str(), 0) == 0;
        m_mode = st.st_mode & 07777;
        if (m_chmodded && ::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            m_unprivileged = ::seteuid(nobody ? nobody->pw_uid : 65534) == 0;
        }
    }
    ~DeniedDevice() { Give(); }
    bool Ok() const { return m_chmodded && ::geteuid() != 0; }
    void Give() {
        if (m_unprivileged) {
            EXPECT_EQ(::seteuid(0), 0);
            // The change of user made the process undumpable; debuggers and /proc want it back.
            ::prctl(PR_SET_DUMPABLE, 1);
            m_unprivileged = false;
        }
        if (m_chmodded)
            ::chmod(m_device.c_str(), m_mode);
        m_chmodded = false;
    }

private:
    std::string m_device;
    mode_t m_mode = 0;
    bool m_chmodded = false;
    bool m_unprivileged = false;
};

class FrameTruthTest : public FrameTest {
protected:
    MyFrame* OpenWithGloves(int count) {
        MyFrame* frame = Open();
        const int ports[] = {kPortA, kPortB, kMissingPort};
        const char* labels[] = {"alpha", "beta", "gamma"};
        for (int i = 0; i < count; ++i)
            frame->GetSession().GetProject().AddGlove(labels[i], ports[i], i % 2);
        frame->Parts().gloveList->RefreshList();
        return frame;
    }
    bool Streams(MyFrame* frame) {
        return guitest::PumpUntil(
            [&] { return Reason(frame).empty() && Contains(StatusField(frame, 0), "streaming"); },
            kWaitMs);
    }
};

TEST_F(FrameTruthTest, StopMarksBothDisplaysAndTheStatusBarSaysSo) {
    VirtualGlove sim(kPortA, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = OpenWithGloves(1);
    StartFromList(frame, 0);
    ASSERT_TRUE(Streams(frame)) << Reason(frame) << " / " << StatusField(frame, 0);
    EXPECT_EQ(frame->Parts().finger->Status().header, "alpha \xC2\xB7 Right hand \xC2\xB7 COM4");
    EXPECT_EQ(StatusField(frame, 1), "1 glove sampling");
    const std::string bar = StatusField(frame, 0);
    EXPECT_TRUE(Contains(bar, "alpha \xC2\xB7 COM4 " + SerialDevicePath(kPortA))) << bar;
    EXPECT_TRUE(Contains(bar, "/576 packets/s")) << bar;
    EXPECT_TRUE(Contains(bar, "0 bytes discarded")) << bar;
    EXPECT_TRUE(Contains(bar, "0 lost on the line")) << bar;

    Press(frame->Parts().gloveList->m_stopButton);
    EXPECT_TRUE(guitest::PumpUntil([&] { return Reason(frame) == "Stopped"; }, kWaitMs))
        << Reason(frame);
    EXPECT_EQ(frame->Parts().acc->Reason(), "Stopped");
    EXPECT_TRUE(Contains(StatusField(frame, 0), " stopped ")) << StatusField(frame, 0);
    EXPECT_EQ(StatusField(frame, 1), "No glove sampling");
}

TEST_F(FrameTruthTest, UnpluggedGloveIsMarkedUntilItStreamsAgain) {
    glovesim::SimOptions o = VirtualGlove::Fixed();
    o.unplugAfter = 400;
    o.unplugMs = 2500;
    VirtualGlove sim(kPortA, o);
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = OpenWithGloves(1);
    StartFromList(frame, 0);
    ASSERT_TRUE(Streams(frame));
    EXPECT_TRUE(
        guitest::PumpUntil([&] { return Reason(frame) == "Device gone, reconnecting"; }, kWaitMs))
        << "after the cable was pulled: " << Reason(frame);
    EXPECT_TRUE(Contains(StatusField(frame, 0), " gone, reconnecting ")) << StatusField(frame, 0);
    EXPECT_EQ(frame->Parts().status->Rows().IconAt(0), static_cast<int>(StateIcon::Gone));
    EXPECT_TRUE(guitest::PumpUntil([&] { return Reason(frame).empty(); }, 3 * kWaitMs))
        << "still marked after the cable came back: " << Reason(frame);
    EXPECT_TRUE(Contains(StatusField(frame, 0), "1 reconnect ")) << StatusField(frame, 0);
}

// A glove whose device went away together with its ports link: the status bar and the row
// still name the device the link reopens, not the on-board port a missing link stands for.
TEST_F(FrameTruthTest, GoneGloveIsNamedByItsBoundDevice) {
    auto sim = std::make_unique<VirtualGlove>(kPortB, VirtualGlove::Fixed());
    ASSERT_TRUE(sim->Ok());
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("beta", kPortB, 0);
    frame->Parts().gloveList->RefreshList();
    StartFromList(frame, 0);
    ASSERT_TRUE(Streams(frame));
    sim.reset(); // the virtual glove ends and takes its link with it
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return Contains(StatusField(frame, 0), " gone, reconnecting "); }, kWaitMs))
        << StatusField(frame, 0);
    const std::string tip(frame->Parts().status->Rows().TipAt(0).utf8_str());
    for (const std::string& text : {StatusField(frame, 0), tip}) {
        EXPECT_TRUE(Contains(text, "COM5 " + PortLinkPath(kPortB))) << text;
        EXPECT_FALSE(Contains(text, "/dev/ttyS4")) << text;
    }
}

TEST_F(FrameTruthTest, SelectingAStoppedGloveShowsItsOwnValuesAtOnce) {
    VirtualGlove sim(kPortA, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = OpenWithGloves(2);
    StartFromList(frame, 0);
    ASSERT_TRUE(Streams(frame));
    DataGlove* beta = &frame->GetSession().GetProject().m_gloves.Item(1);

    // The finger panel's own paints tell which glove they drew: a stopped glove's paint
    // carries its header and the "Stopped" mark, drawn without waiting for the timer.
    // Shared with the handler, which outlives this body until the frame closes.
    struct Painted {
        int paints = 0;
        std::string header, reason;
    };
    auto painted = std::make_shared<Painted>();
    FingerPanel* panel = frame->Parts().finger;
    panel->Bind(wxEVT_PAINT, [painted, panel](wxPaintEvent& e) {
        ++painted->paints;
        painted->header = panel->Status().header;
        painted->reason = panel->Status().reason;
        e.Skip();
    });
    SelectRow(frame, 1);
    EXPECT_EQ(frame->GetSession().GetProject().m_selectedGlove.load(), beta);
    EXPECT_EQ(frame->Parts().finger->Status().header, "beta \xC2\xB7 Left hand \xC2\xB7 COM5")
        << "named on selection, not at the next tick";
    EXPECT_EQ(Reason(frame), "Stopped");
    EXPECT_TRUE(guitest::PumpUntil(
        [&] { return painted->paints > 0 && painted->reason == "Stopped"; }, kWaitMs));
    EXPECT_EQ(painted->header, "beta \xC2\xB7 Left hand \xC2\xB7 COM5");
    EXPECT_TRUE(Contains(StatusField(frame, 0), "beta")) << StatusField(frame, 0);
    EXPECT_EQ(StatusField(frame, 1), "1 glove sampling") << "alpha still samples";
}

TEST_F(FrameTruthTest, FailedOpenKeepsTheMessageAndShowsCannotOpen) {
    MakeMissingPort(kMissingPort);
    MyFrame* frame = OpenWithGloves(3);
    StartFromList(frame, 2);
    EXPECT_TRUE(
        guitest::PumpUntil([&] { return Reason(frame) == "Cannot open the port"; }, kWaitMs))
        << Reason(frame);
    // The thread posts the state before the message: the reason may show before it arrives.
    ASSERT_TRUE(guitest::PumpUntil([] { return !guitest::Messages().empty(); }, kWaitMs));
    EXPECT_EQ(guitest::Messages()[0],
              "Warning: Cannot open selected comport\nCOM7: /nonexistent/velmara-no-device is "
              "not there: plug the glove's adapter in, or pick its device again.");
    EXPECT_TRUE(Contains(StatusField(frame, 0), " cannot open: no such device "))
        << StatusField(frame, 0);
    EXPECT_TRUE(Contains(StatusField(frame, 0), "COM7 ")) << StatusField(frame, 0);
    // One retry period and a little more, still missing.
    guitest::Pump(SerialTimeouts{}.totalMs + 500);
    EXPECT_EQ(guitest::Messages().size(), 1u) << "retrying does not repeat the message";
}

// A device the operator may not open: the message names the group and the fix, the screen says
// "cannot open" until the permission is there, and then the glove streams unasked.
TEST_F(FrameTruthTest, PermissionDeniedNamesTheGroupAndStreamsOnceAllowed) {
    VirtualGlove sim(kPortA, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok());
    char* real = ::realpath(PortLinkPath(kPortA).c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string device = real;
    std::free(real);
    // Handed to the group a USB adapter has, where root may.
    const group* dialout = ::getgrnam("dialout");
    if (dialout && ::geteuid() == 0) {
        ASSERT_EQ(::chown(device.c_str(), static_cast<uid_t>(-1), dialout->gr_gid), 0);
    }
    struct stat st;
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    const group* owner = ::getgrgid(st.st_gid);
    ASSERT_NE(owner, nullptr);
    const std::string groupName = owner->gr_name;
    // The unprivileged user must still pass the scratch directory to read where the link leads.
    ASSERT_EQ(::chmod(m_dir.Dir().c_str(), 0755), 0);
    MyFrame* frame = OpenWithGloves(1);

    DeniedDevice denied(device);
    ASSERT_TRUE(denied.Ok()) << device;
    StartFromList(frame, 0);
    EXPECT_TRUE(
        guitest::PumpUntil([&] { return Reason(frame) == "Cannot open the port"; }, kWaitMs))
        << Reason(frame);
    EXPECT_TRUE(guitest::PumpUntil([] { return !guitest::Messages().empty(); }, kWaitMs));
    // One retry period and a little more, still denied.
    guitest::Pump(SerialTimeouts{}.totalMs + 500);
    ASSERT_EQ(guitest::Messages().size(), 1u) << "retrying does not repeat the message";
    EXPECT_EQ(std::string(guitest::Messages()[0].utf8_str()),
              "Warning: Cannot open selected comport\nCOM4: No permission to open " + device +
                  ": it belongs to the group \"" + groupName +
                  "\". Join it with `sudo usermod -aG " + groupName +
                  " $USER`, then log out and in again.");
    EXPECT_TRUE(Contains(StatusField(frame, 0), " cannot open: permission denied"))
        << StatusField(frame, 0);
    const RowStates& rows = frame->Parts().status->Rows();
    EXPECT_EQ(rows.IconAt(0), static_cast<int>(StateIcon::CannotOpen));
    EXPECT_TRUE(Contains(std::string(rows.TipAt(0).utf8_str()), "\nCOM4: No permission to open"))
        << rows.TipAt(0);

    denied.Give();
    EXPECT_TRUE(guitest::PumpUntil(
        [&] { return Reason(frame).empty() && Contains(StatusField(frame, 0), "streaming"); },
        SerialTimeouts{}.totalMs + 2 * kWaitMs))
        << Reason(frame) << " / " << StatusField(frame, 0);
    EXPECT_EQ(guitest::Messages().size(), 1u);
}

TEST_F(FrameTruthTest, EachRowShowsItsGlovesLinkState) {
    VirtualGlove streaming(kPortA, VirtualGlove::Fixed());
    glovesim::SimOptions few = VirtualGlove::Fixed();
    few.count = 50;
    VirtualGlove falls(kPortB, few);
    ASSERT_TRUE(streaming.Ok());
    ASSERT_TRUE(falls.Ok());
    MakeMissingPort(kMissingPort);
    MyFrame* frame = OpenWithGloves(3);
    frame->GetSession().GetProject().AddGlove("delta", 9, 0);
    frame->Parts().gloveList->RefreshList();
    for (int row = 0; row < 3; ++row)
        StartFromList(frame, row);
    // Row order is the list's: alpha streams, beta fell silent, gamma cannot open, delta was
    // never started.
    const struct {
        int row;
        StateIcon icon;
        const char* state;
    } want[] = {
        {0, StateIcon::Streaming, " streaming "},
        {1, StateIcon::NoData, " no data "},
        {2, StateIcon::CannotOpen, " cannot open: no such device "},
        {3, StateIcon::Stopped, " stopped "},
    };
    const RowStates& rows = frame->Parts().status->Rows();
    const auto allShown = [&] {
        for (const auto& w : want)
            if (rows.IconAt(w.row) != static_cast<int>(w.icon))
                return false;
        return true;
    };
    EXPECT_TRUE(guitest::PumpUntil(allShown, 2 * kWaitMs));
    for (const auto& w : want) {
        EXPECT_EQ(rows.IconAt(w.row), static_cast<int>(w.icon)) << "row " << w.row;
        const std::string tip(rows.TipAt(w.row).utf8_str());
        EXPECT_TRUE(Contains(tip, w.state)) << "row " << w.row << ": " << tip;
    }
    // The row that cannot open says why in words on a second line.
    EXPECT_TRUE(Contains(std::string(rows.TipAt(2).utf8_str()),
                         "\nCOM7: /nonexistent/velmara-no-device is not there"))
        << rows.TipAt(2);
    // Learning shows too; the list keeps its four columns.
    SelectRow(frame, 0);
    Press(frame->Parts().gloveList->m_selfCalButton);
    EXPECT_TRUE(guitest::PumpUntil(
        [&] { return rows.IconAt(0) == static_cast<int>(StateIcon::Learning); }, kWaitMs));
    EXPECT_EQ(frame->Parts().gloveList->m_list->GetColumnCount(), 4);
}

TEST_F(FrameTruthTest, TitleMarkFollowsUnsavedChangesAndSaveLeavesANote) {
    MyFrame* frame = Open();
    const wxString title = frame->GetTitle();
    frame->GetSession().GetProject().AddGlove("new", kPortA, 0);
    EXPECT_TRUE(guitest::PumpUntil([&] { return frame->GetTitle() == title + " *"; }, kWaitMs))
        << frame->GetTitle();
    ChooseMenu(frame, ID_MENU_SAVE);
    EXPECT_EQ(frame->GetTitle(), title);
    EXPECT_EQ(StatusField(frame, 0), "Saved 1 glove to " + m_dir.ProjectFile());
    // A learnt range is a change too, and saving clears it again.
    const int mins[5] = {1, 2, 3, 4, 5};
    const int maxs[5] = {900, 900, 900, 900, 900};
    frame->GetSession().GetProject().m_gloves.Item(0).SetRanges(mins, maxs);
    EXPECT_TRUE(guitest::PumpUntil([&] { return frame->GetTitle() == title + " *"; }, kWaitMs));
    ChooseMenu(frame, ID_MENU_SAVE);
    EXPECT_EQ(frame->GetTitle(), title);
}

TEST_F(FrameTruthTest, FailedSaveSaysSoAndKeepsTheMark) {
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("new", kPortA, 0);
    // A directory under a plain file cannot exist: the save fails.
    const std::string blocker = m_dir.Dir() + "/plain";
    std::ofstream(blocker) << "x";
    setenv("WINDIR", (blocker + "/sub").c_str(), 1);
    ChooseMenu(frame, ID_MENU_SAVE);
    EXPECT_TRUE(Contains(StatusField(frame, 0), "Could not save")) << StatusField(frame, 0);
    EXPECT_TRUE(frame->GetTitle().EndsWith(" *"));
    EXPECT_EQ(guitest::Messages().size(), 1u);
    setenv("WINDIR", m_dir.Dir().c_str(), 1);
}

TEST_F(FrameTruthTest, CtrlSWritesTheProjectFile) {
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("keyboard", kPortA, 0);
    ASSERT_NE(0, access(m_dir.ProjectFile().c_str(), F_OK));
    frame->Parts().gloveList->m_list->SetFocus();
    guitest::Pump(50);
    wxUIActionSimulator sim;
    sim.Char('S', wxMOD_CONTROL);
    EXPECT_TRUE(guitest::PumpUntil([&] { return access(m_dir.ProjectFile().c_str(), F_OK) == 0; },
                                   kWaitMs));
    const std::vector<uint8_t> bytes = ReadFileBytes(m_dir.ProjectFile());
    const ParsedProject parsed = DecodeProject(bytes.data(), bytes.size());
    ASSERT_EQ(1u, parsed.gloves.size());
    EXPECT_EQ("keyboard", parsed.gloves[0].label);
    EXPECT_EQ(frame->Parts().fileMenu->FindItem(ID_MENU_SAVE)->GetItemLabel(), "Save Data");
}

} // namespace
