// File > Export Recording... on a frame of its own: the item, the files written beside the
// recording and what the operator is told, existing files replaced only when allowed, a file
// that cannot be read, a cancelled export.
#include "ExportControl.h"
#include "GuiTest.h"
#include "RecordingTestSupport.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace rectest;

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The EDF+ start of a file: version "0", then "EDF+C" where EDF+ keeps its kind.
bool LooksLikeEdfPlus(const std::string& path) {
    const std::string head = ReadFile(path).substr(0, 256);
    return head.size() == 256 && head.compare(0, 8, "0       ") == 0 &&
           head.compare(192, 5, "EDF+C") == 0;
}

TEST(ExportControlTest, ExportsBesideTheRecordingAndSaysWhatItWrote) {
    guitest::ClearMessages();
    TempDir dir;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "export");
    auto* file = new wxMenu;
    file->Append(wxID_EXIT, "Exit");
    auto* bar = new wxMenuBar;
    bar->Append(file, "File");
    frame->SetMenuBar(bar);
    auto control = std::make_unique<ExportControl>(frame);
    control->InsertMenuItems(file, 0);
    frame->Show();
    EXPECT_EQ("Export Recording...", file->FindItemByPosition(0)->GetItemLabel());
    const int item = bar->FindMenuItem("File", "Export Recording...");
    ASSERT_NE(wxNOT_FOUND, item);

    const std::string csv = dir.path + "/run.csv", edf = dir.path + "/run-glove4.edf";
    std::ofstream(csv) << SyntheticRecording(2000, 100);
    wxString chosen = csv;
    std::vector<std::string> asked;
    bool replace = false;
    int finished = 0;
    control->chooseFile = [&] { return chosen; };
    control->confirmReplace = [&](const std::vector<std::string>& existing) {
        asked = existing;
        return replace;
    };
    control->onFinished = [&] { ++finished; };
    const auto choose = [&] {
        wxCommandEvent event(wxEVT_MENU, item);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    const auto exportOnce = [&] {
        const int before = finished;
        choose();
        return guitest::PumpUntil([&] { return finished > before; }, 20000);
    };

    choose();
    EXPECT_TRUE(control->Running());
    EXPECT_FALSE(bar->IsEnabled(item)) << "one export at a time";
    ASSERT_TRUE(guitest::PumpUntil([&] { return finished == 1; }, 20000));
    EXPECT_TRUE(bar->IsEnabled(item));
    ASSERT_EQ(1u, guitest::Messages().size());
    EXPECT_EQ("Exported run.csv:\n" + edf, guitest::Messages()[0]);
    EXPECT_TRUE(LooksLikeEdfPlus(edf));
    EXPECT_TRUE(asked.empty());

    // The file is there now: kept unless the operator says to replace it.
    std::ofstream(edf) << "kept";
    ASSERT_TRUE(exportOnce());
    EXPECT_EQ(std::vector<std::string>{edf}, asked);
    EXPECT_EQ("kept", ReadFile(edf));
    EXPECT_EQ(1u, guitest::Messages().size());
    replace = true;
    ASSERT_TRUE(exportOnce());
    EXPECT_TRUE(LooksLikeEdfPlus(edf));
    EXPECT_EQ(2u, guitest::Messages().size());

    // A file that is no recording: the reader's reason.
    chosen = dir.path + "/bad.csv";
    std::ofstream(dir.path + "/bad.csv") << "a,b\n";
    ASSERT_TRUE(exportOnce());
    ASSERT_EQ(3u, guitest::Messages().size());
    EXPECT_EQ("Cannot export: " + dir.path +
                  "/bad.csv, line 1: not the column header of a Velmara recording",
              guitest::Messages()[2]);

    // Cancelled at once: nothing written, nothing to say.
    const std::string other = dir.path + "/other.csv";
    std::ofstream(other) << SyntheticRecording(500, 100);
    ASSERT_TRUE(control->Export(other));
    control->Cancel();
    ASSERT_TRUE(guitest::PumpUntil([&] { return finished == 5; }, 20000));
    EXPECT_FALSE(Exists(dir.path + "/other-glove4.edf"));
    EXPECT_EQ(3u, guitest::Messages().size());

    control.reset();
    frame->Destroy();
}

} // namespace
