// The frame driven from outside: remote control over loopback (start a recording, drop a marker
// on the selected glove's rows, stop it, as the File menu would) and an unattended run from the
// command line.
#include "test_frame_support.h"

#include "CommandLine.h"
#include "CsvReader.h"
#include "FrameOsc.h"
#include "HistoryCanvas.h"
#include "HistoryPane.h"
#include "HistoryPanel.h"
#include "RecordingControl.h"
#include "SessionBar.h"

#include <wx/dcclient.h>

#include <lo/lo.h>

#include <arpa/inet.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads in binary so that two calls can be compared byte for byte. A file that can't be opened
// gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unattended test also uses the next port, 6, for its second glove.
const int kStreamPort = 5;

class FrameRemoteTest : public FrameTest {};

// Runs in two passes over one frame. The first records, marks and stops through liblo's own
// sender. The second starts again from a plain socket, because only there can the test read the
// answer. The first file is loaded at the end, after both recordings have stopped, so its rows
// also prove that the second pass left it alone.
TEST_F(FrameRemoteTest, RecordStartMarkerAndStopActAsTheMenuDoes) {
    VirtualGlove sim(kStreamPort, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("remote", kStreamPort, 0);
    frame->Parts().gloveList->RefreshList();
    StartFromList(frame, 0);
    const int gloveId = frame->GetSession().GetProject().m_gloves.Item(0).id;
    // The link may not exist yet when polling begins, so the pointer is tested before its packet
    // count is read.
    ASSERT_TRUE(guitest::PumpUntil([&] {
        const std::shared_ptr<GloveLink> link = frame->GetSession().Links().Find(gloveId);
        return link && link->Stats().packets > 5;
    }));

    OscSettings settings = frame->Parts().osc->Hub().Current();
    settings.control = true;
    settings.controlPort = 0; // any free port on loopback
    ASSERT_EQ("", frame->Parts().osc->Hub().Apply(settings));
    // Port 0 was asked for, so the number in use has to be read back after Apply.
    const int port = frame->Parts().osc->Hub().Control().Port();
    ASSERT_GT(port, 0);
    lo_address to = lo_address_new("127.0.0.1", std::to_string(port).c_str());

    // A remote name is a plain file name, put where File > Start Recording's dialog starts.
    const std::string docs = m_dir.Dir() + "/docs";
    // With an error code the call reports failure through the assertion below instead of throwing.
    std::error_code mkdirError;
    std::filesystem::create_directories(docs, mkdirError);
    ASSERT_FALSE(mkdirError) << mkdirError.message();
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before XDG_CONFIG_HOME points to its directory.
    std::ofstream(m_dir.Dir() + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << docs << "\"\n";
    setenv("XDG_CONFIG_HOME", m_dir.Dir().c_str(), 1);
    const std::string file = docs + "/remote.csv";
    lo_send(to, "/velmara/record/start", "s", "remote.csv");
    // The send doesn't wait for the frame to act, so the result is polled. On failure the two
    // counts tell a message that never arrived from one that arrived and was ignored.
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame->Parts().recording->Recording(); }))
        << (guitest::Messages().empty() ? wxString("no message") : guitest::Messages()[0])
        << " received " << frame->Parts().osc->Hub().Control().Received() << " ignored "
        << frame->Parts().osc->Hub().Control().Ignored();
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return frame->Parts().recording->Recorder().Status().rows > 10; }));
    // What is on shows: remote control, the recording (dot and time in the bar and the title),
    // each field whole at the first size.
    auto* bar = dynamic_cast<SessionBar*>(frame->GetStatusBar());
    ASSERT_NE(nullptr, bar);
    // The dot is U+25CF in UTF-8. The prefix "0:00:" matches only during the recording's first
    // minute, so this state must be seen within it.
    ASSERT_TRUE(guitest::PumpUntil([&] {
        return frame->GetTitle().StartsWith(wxString::FromUTF8("\xE2\x97\x8F REC 0:00:")) &&
               bar->FullText(SessionBar::kSigns).StartsWith("Remote control on 127.0.0.1:");
    })) << frame->GetTitle()
        << " / " << bar->FullText(SessionBar::kSigns);
    EXPECT_TRUE(frame->GetTitle().Contains(wxString::FromUTF8(" \xE2\x80\x93 Velmara")))
        << frame->GetTitle();
    EXPECT_TRUE(bar->RecordingDot());
    EXPECT_TRUE(bar->Shown(SessionBar::kRecording).StartsWith("REC 0:00:"));
    // The fit check below is meant for this width; a wider frame would give the fields more room
    // and prove less.
    EXPECT_EQ(800, frame->GetSize().x);
    wxClientDC dc(bar);
    // Text is measured in the bar's own font, since another font would give other widths.
    dc.SetFont(bar->GetFont());
    for (int field = 0; field < SessionBar::kFields; ++field) {
        wxRect r;
        if (!bar->FieldRect(field, r)) {
            EXPECT_EQ(SessionBar::kReplay, field) << "only the replay is hidden";
            continue;
        }
        const wxString shown = bar->Shown(field);
        // The recording field shares its space with the dot, so it sets aside 20 pixels instead of
        // 4: a field 100 wide leaves 80 for text there and 96 elsewhere.
        const int room = r.width - (field == SessionBar::kRecording ? 20 : 4);
        EXPECT_LE(dc.GetTextExtent(shown).x, room) << "field " << field << " cuts " << shown;
    }
    lo_send(to, "/velmara/marker", "s", "fist");
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame->Parts().recording->MarkersSent() == 1; }));
    // It shows at once: in the status bar, and on the glove's History charts.
    EXPECT_TRUE(bar->FullText(SessionBar::kGlove).StartsWith("Marker 1 'fist' at 0:00:"))
        << bar->FullText(SessionBar::kGlove);
    const auto& markers = frame->Parts().history->Panel()->Canvas()->Markers();
    ASSERT_EQ(1u, markers.size());
    EXPECT_EQ("fist", markers[0].text);
    const uint64_t rowsAtMarker = frame->Parts().recording->Recorder().Status().rows;
    // The marker lands on a row written after it is placed, so the recording runs on for more than
    // 40 rows before it is stopped.
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return frame->Parts().recording->Recorder().Status().rows > rowsAtMarker + 40; }));
    lo_send(to, "/velmara/record/stop", "");
    ASSERT_TRUE(guitest::PumpUntil([&] { return !frame->Parts().recording->Recording(); }));
    // The title may follow the recorder's state a little later, so it is polled separately.
    EXPECT_TRUE(guitest::PumpUntil([&] { return !frame->GetTitle().Contains("REC"); }))
        << frame->GetTitle();
    EXPECT_TRUE(frame->GetTitle().StartsWith("Velmara")) << frame->GetTitle();
    EXPECT_TRUE(bar->Shown(SessionBar::kRecording).Contains("stopped"))
        << bar->Shown(SessionBar::kRecording);
    EXPECT_FALSE(bar->RecordingDot());
    lo_address_free(to);

    // The same name again (a script run twice): the first file keeps its bytes, the second
    // recording goes into the next free name, and the sender is told which.
    const std::string firstBytes = ReadAll(file);
    // One socket both sends and receives, so the program's answer to the sender's address comes
    // back here.
    const int script = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in self is still zero, so the system picks a free one.
    ASSERT_EQ(0, bind(script, reinterpret_cast<sockaddr*>(&self), sizeof self));
    // Copies the family and loopback address; only the port differs, in network byte order.
    sockaddr_in program = self;
    program.sin_port = htons(static_cast<uint16_t>(port));
    lo_message again = lo_message_new();
    lo_message_add_string(again, "remote.csv");
    std::size_t size = 0;
    // Given no buffer, liblo allocates one, which the caller must release with free.
    void* bytes = lo_message_serialise(again, "/velmara/record/start", nullptr, &size);
    sendto(script, bytes, size, 0, reinterpret_cast<sockaddr*>(&program), sizeof program);
    std::free(bytes);
    lo_message_free(again);
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame->Parts().recording->Recording(); }));
    EXPECT_EQ(docs + "/remote-2.csv", frame->Parts().recording->Path().utf8_string());
    unsigned char reply[512];
    ssize_t got = -1;
    ASSERT_TRUE(guitest::PumpUntil([&] {
        // The call must not block, or the event loop being pumped would stall. With nothing
        // waiting it returns -1 and polling goes on.
        got = recv(script, reply, sizeof reply, MSG_DONTWAIT);
        return got > 0;
    }));
    lo_message told = lo_message_deserialise(reply, static_cast<std::size_t>(got), nullptr);
    ASSERT_NE(told, nullptr);
    // An OSC message begins with its null-terminated path, so the raw bytes can be compared as a C
    // string.
    EXPECT_STREQ("/velmara/record/file", reinterpret_cast<const char*>(reply));
    EXPECT_STREQ("s", lo_message_get_types(told));
    EXPECT_EQ(docs + "/remote-2.csv",
              std::string(reinterpret_cast<const char*>(lo_message_get_argv(told)[0])));
    // The argument pointers belong to the message, so it is freed only after the last check on
    // them.
    lo_message_free(told);
    close(script);
    frame->Parts().recording->Stop();
    EXPECT_EQ(firstBytes, ReadAll(file));
    unsetenv("XDG_CONFIG_HOME");

    rec::Recording recording;
    std::string error;
    ASSERT_TRUE(rec::LoadRecording(file, &recording, &error)) << error;
    ASSERT_EQ(1u, recording.gloves.size());
    EXPECT_EQ(gloveId, recording.gloves[0].id);
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < recording.rows.size(); ++i)
        if (!recording.rows[i].marker.empty())
            marked.push_back(i);
    ASSERT_EQ(1u, marked.size());
    EXPECT_EQ("fist", recording.rows[marked[0]].marker);
    EXPECT_EQ(gloveId, recording.rows[marked[0]].gloveId);
    // Indexes count from zero: with 57 rows written, those are 0 to 56, and the marked row is 57
    // or later.
    EXPECT_GE(marked[0], rowsAtMarker); // a row after the ones written when it was placed
    // The remote stop wrote the recording's report beside it, as every stop does.
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return !frame->Parts().recording->Reports().Results().empty(); }));
    const report::WriteResult& done = frame->Parts().recording->Reports().Results().back();
    EXPECT_TRUE(done.ok) << done.error;
    EXPECT_EQ(file, done.csvPath);
    EXPECT_TRUE(std::filesystem::exists(docs + "/remote.report.json"));
    EXPECT_TRUE(std::filesystem::exists(docs + "/remote.report.html"));
}

// --sample 2,1: both stream, and glove 2 is the one shown, selected in the list as if clicked.
TEST_F(FrameRemoteTest, UnattendedRunShowsTheFirstGloveAskedFor) {
    VirtualGlove first(kStreamPort, VirtualGlove::Fixed());
    VirtualGlove second(kStreamPort + 1, VirtualGlove::Fixed());
    ASSERT_TRUE(first.Ok() && second.Ok());
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("one", kStreamPort, 0);
    frame->GetSession().GetProject().AddGlove("two", kStreamPort + 1, 1);
    frame->Parts().gloveList->RefreshList();
    const int one = frame->GetSession().GetProject().m_gloves.Item(0).id;
    const int two = frame->GetSession().GetProject().m_gloves.Item(1).id;

    RunOptions options;
    // The reverse of the list's order, so picking the first row instead of the first id asked for
    // would fail the checks below.
    options.sample = {two, one};
    frame->StartUnattendedRun(options);
    const auto linkOf = [&](int id) { return frame->GetSession().Links().Find(id); };
    ASSERT_TRUE(guitest::PumpUntil([&] {
        return linkOf(one) && linkOf(two) && linkOf(one)->Stats().packets > 5 &&
               linkOf(two)->Stats().packets > 5;
    }));
    wxListCtrl* list = frame->Parts().gloveList->m_list;
    // Searching from -1 includes row 0, and the result is -1 when nothing is selected.
    const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    ASSERT_GE(selected, 0) << "no row selected";
    // Each row carries its glove's id as item data, so the check doesn't depend on row order.
    EXPECT_EQ(two, static_cast<int>(list->GetItemData(selected)));
    ASSERT_NE(nullptr, frame->GetSession().GetProject().m_selectedGlove.load());
    EXPECT_EQ(two, frame->GetSession().GetProject().m_selectedGlove.load()->id);
    EXPECT_TRUE(linkOf(two)->OnDisplay()) << "its packets must repaint the displays";
    EXPECT_FALSE(linkOf(one)->OnDisplay());
}

} // namespace
