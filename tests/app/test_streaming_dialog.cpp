// Tools > Streaming...: the dialog shows and applies the settings, remembers them, and shows
// the counters of a running stream.
#include "CommandIds.h"
#include "FrameOsc.h"
#include "MyFrame.h"
#include "ScratchDir.h"
#include "StreamingDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {
// Fills the hub's RemoteActions slot with methods that do nothing, so a dialog test that reaches
// one starts no recording or sampling.
struct NoActions : RemoteActions {
    std::string StartRecording(const std::string&) override { return std::string(); }
    void StopRecording() override {}
    void PlaceMarker(const std::string&) override {}
    void StartSampling(int) override {}
    void StopSampling(int) override {}
};

// Gives each test its own host frame, hub and scratch directory. Declaration order matters: m_dir
// is initialised from m_scratch, so m_scratch has to stand before it.
class StreamingDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "host");
        m_hub = std::make_unique<OscHub>(m_frame, &m_actions);
    }
    void TearDown() override {
        // The hub was built with pointers to the frame and to m_actions, so it goes first, while
        // both still exist.
        m_hub.reset();
        // wxWidgets deletes a top-level window later, from its pending list, so the frame goes
        // through Destroy() and not delete.
        m_frame->Destroy();
    }
    // Presses Apply as the operator does.
    static void ClickApply(StreamingDialog& d) {
        auto* apply = wxDynamicCast(d.FindWindow(wxID_APPLY), wxButton);
        // ASSERT_NE returns from this helper only, which therefore has to return void; the calling
        // test carries on with the failure recorded.
        ASSERT_NE(apply, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, wxID_APPLY);
        click.SetEventObject(apply);
        // ProcessEvent runs the handler before it returns, so callers can check labels, hub and
        // file straight away without an event loop.
        apply->GetEventHandler()->ProcessEvent(click);
    }
    ScratchDir m_scratch{"velmara-streaming"};
    const std::string m_dir = m_scratch.Path();
    wxFrame* m_frame = nullptr;
    NoActions m_actions;
    std::unique_ptr<OscHub> m_hub;
};
} // namespace

TEST_F(StreamingDialogTest, ControlsShowWhatTheyApply) {
    OscSettings a;
    a.streaming = true;
    a.stream = StreamSettings{"10.1.2.3", 7000, 30, "/lab2"};
    a.control = true;
    a.controlAddress = "0.0.0.0";
    a.controlPort = 9100;
    a.controlAllowed = "192.168.1.20, 192.168.1.21";
    // One pass has both halves switched on, the other has the defaults, so switched-off settings
    // must survive the controls too.
    for (const OscSettings& s : {a, OscSettings{}}) {
        StreamingDialog d(m_frame, *m_hub, "");
        d.ToControls(s);
        const OscSettings back = d.FromControls();
        EXPECT_EQ(back.streaming, s.streaming);
        EXPECT_EQ(back.stream.host, s.stream.host);
        EXPECT_EQ(back.stream.port, s.stream.port);
        EXPECT_EQ(back.stream.maxRate, s.stream.maxRate);
        EXPECT_EQ(back.stream.prefix, s.stream.prefix);
        EXPECT_EQ(back.control, s.control);
        EXPECT_EQ(back.controlAddress, s.controlAddress);
        EXPECT_EQ(back.controlPort, s.controlPort);
        EXPECT_EQ(back.controlAllowed, s.controlAllowed);
    }
    // Opened afresh, it shows the hub's settings: off by default, control on loopback.
    StreamingDialog d(m_frame, *m_hub, "");
    EXPECT_FALSE(d.m_streamOn->GetValue());
    EXPECT_FALSE(d.m_controlOn->GetValue());
    EXPECT_EQ(d.m_controlAddress->GetValue(), "127.0.0.1");
    EXPECT_EQ(d.m_rate->GetStringSelection(), "Every packet");
}

// Three Applies on one dialog, each starting from what the last one left in the controls and the
// hub.
TEST_F(StreamingDialogTest, ApplyRunsRemembersAndReportsProblems) {
    const std::string path = m_dir + "/streaming.ini";
    StreamingDialog d(m_frame, *m_hub, path);
    d.m_streamOn->SetValue(true);
    // The blanks are there to be trimmed: the streamer must end up with the bare 127.0.0.1.
    d.m_host->SetValue(" 127.0.0.1 ");
    d.m_port->SetValue(9555);
    // Entries count from 0, so this is the third choice, which must reach the streamer as a
    // maxRate of 60.
    d.m_rate->SetSelection(2);
    d.m_prefix->SetValue("/lab3");
    ClickApply(d);
    // Ends the test here if nothing streams, since the next lines dereference the pointer.
    ASSERT_NE(m_hub->Streamer(), nullptr);
    EXPECT_EQ(m_hub->Streamer()->Settings().host, "127.0.0.1");
    EXPECT_EQ(m_hub->Streamer()->Settings().maxRate, 60);
    EXPECT_EQ(d.m_problems->GetLabel(), "");
    EXPECT_EQ(d.m_sent->GetLabel(), "0 samples");
    const OscSettings saved = LoadOscSettings(path);
    EXPECT_TRUE(saved.streaming);
    EXPECT_EQ(saved.stream.port, 9555);
    EXPECT_EQ(saved.stream.prefix, "/lab3");

    // A bad prefix and an address nobody can listen on: both reported, nothing half-running.
    d.m_prefix->SetValue("/lab 3");
    d.m_controlOn->SetValue(true);
    d.m_controlAddress->SetValue("not-an-address");
    ClickApply(d);
    // The stream started by the first Apply must be gone as well, not left running with its old
    // prefix.
    EXPECT_EQ(m_hub->Streamer(), nullptr);
    EXPECT_FALSE(m_hub->Control().Running());
    // Both problems have to appear in the one label, so the first must not hide the second.
    EXPECT_NE(d.m_problems->GetLabel().Find("prefix"), wxNOT_FOUND) << d.m_problems->GetLabel();
    EXPECT_NE(d.m_problems->GetLabel().Find("Remote control"), wxNOT_FOUND);
    // With no streamer the counter reads "off"; a running one that has sent nothing reads "0
    // samples", as after the first Apply.
    EXPECT_EQ(d.m_sent->GetLabel(), "off");

    // An allow-list with a name in it: not listened on at all, and said why.
    d.m_prefix->SetValue("/lab3");
    d.m_controlAddress->SetValue("127.0.0.1");
    // Prefix and address are good again, so only this list can keep control from running; its one
    // numeric entry does not save it.
    d.m_controlAllowed->SetValue("192.168.1.20, lab-pc");
    ClickApply(d);
    EXPECT_FALSE(m_hub->Control().Running());
    EXPECT_NE(d.m_problems->GetLabel().Find("'lab-pc' is not a numeric address"), wxNOT_FOUND)
        << d.m_problems->GetLabel();
    EXPECT_EQ(d.m_rejected->GetLabel(), "0");
}

TEST(StreamingMenu, ToolsMenuOpensTheStreamingDialog) {
    const ScratchDir dir("velmara-menu");
    // Set before the frame is built, so that a WINDIR lookup in its constructor already finds the
    // scratch directory.
    setenv("WINDIR", dir.Path().c_str(), 1);
    MyFrame* frame = new MyFrame();
    // The dialog is modal: close it from the event loop once it shows.
    bool shown = false;
    // Has to be queued before the menu event: ProcessEvent below blocks in the dialog's modal
    // loop, and that loop is what runs this lambda.
    frame->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<StreamingDialog*>(w)) {
                // Read before EndModal, which ends the modal state.
                shown = d->IsModal();
                d->EndModal(wxID_CLOSE);
            }
    });
    wxCommandEvent menu(wxEVT_MENU, ID_MENU_TOOLS_STREAMING);
    frame->GetEventHandler()->ProcessEvent(menu);
    // Stays false if the menu command opens no modal dialog.
    EXPECT_TRUE(shown);
    frame->Destroy();
    unsetenv("WINDIR");
}
