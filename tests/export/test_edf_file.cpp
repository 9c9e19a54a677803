// Exported files read back with EDFlib's own reader: values, gaps, annotations and header
// fields; what a failed or stopped export leaves.
#include "EdfExport.h"
#include "EdfReadBack.h"
#include "ExportTestSupport.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

using exporttest::LineUs;
using exporttest::RecordingText;

namespace {

// Sorted because readdir promises no order. Names starting with a dot are left out, which drops
// "." and ".." and any hidden file.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// EXPECT rather than ASSERT, since gtest's ASSERT needs a function returning void; after a failure
// the test goes on with whatever was read.
exporttest::EdfContents Read(const std::string& path) {
    exporttest::EdfContents edf;
    std::string error;
    EXPECT_TRUE(exporttest::ReadEdf(path, &edf, &error)) << error;
    return edf;
}

// Two gloves, one with the angle columns filled, a lost stretch, a pause, markers, a calibration
// change, a state change, empty averaged fields after the start.
rec::Recording TwoGloves() {
    RecordingText t(true, true);
    t.Glove(1, "Anna \xC3\xBC", 1, 3).Glove(2, "B", 0, 4, "").WithoutDegrees(2);
    t.Line("profile,1,Anna");
    t.Line("profile,2,none");
    int64_t k = 0;
    // seq counts the rows of glove 1 and k their place on the 576 Hz line. The two part at each
    // gap, so k ends at 1499 + 5 + 300 = 1804.
    for (uint64_t seq = 0; seq < 1500; ++seq, ++k) {
        // The lost line carries the time of the first missing sample, k = 400. The next row has
        // seq 400 but stands at k = 405, so seq alone does not show the loss.
        if (seq == 400) {
            t.Line("lost," + std::to_string(LineUs(0, k) / 1e6) + ",1,5");
            k += 5;
        }
        // 300 steps of silence are about 0.52 s.
        if (seq == 900) {
            t.Line("state," + std::to_string(LineUs(0, k) / 1e6) + ",1,silent");
            k += 300;
        }
        // The first finger changes from 100:900 to 90:950; the other four repeat the ranges
        // Glove() wrote.
        if (seq == 1000)
            t.Line("calibration," + std::to_string(LineUs(0, k) / 1e6) +
                   ",1,90:950,101:899,102:898,103:897,104:896");
        // Rows 0 to 8 have no averaged values. Marks land on seq 257, 507, 757, 1007 and 1257; seq
        // 7 fits the rule as well but is an EmptyRow, which takes no marker.
        if (seq < 9)
            t.EmptyRow(LineUs(0, k), 1, seq);
        else
            t.Row(LineUs(0, k), 1, seq, seq % 250 == 7 ? "mark " + std::to_string(seq) : "");
        // Glove 2 gets a row at every second step while its seq counts up by one, 300 µs off glove
        // 1's times.
        if (seq % 2)
            t.Row(LineUs(0, k) + 300, 2, seq / 2);
    }
    t.Line("marker,3.000000,1,after the end");
    return t.Parse();
}

TEST(EdfFile, EveryGloveReadsBackWithEdflib) {
    ScratchDir dir("velmara-edf");
    const rec::Recording r = TwoGloves();
    std::vector<edfx::ExportedFile> files;
    std::vector<double> progress;
    std::string error;
    // No rec.csv is written: the recording is already in memory and the path just gives the folder
    // and the stem of the output names.
    ASSERT_TRUE(edfx::ExportEdf(
        r, dir.File("rec.csv"),
        [&](double f) {
            // Returning true lets the export go on; the stopped export below returns false.
            progress.push_back(f);
            return true;
        },
        &files, &error))
        << error;
    ASSERT_EQ(2u, files.size());
    // Comparing the whole listing also shows that no other visible file is left beside the two.
    EXPECT_EQ((std::vector<std::string>{"rec-glove1.edf", "rec-glove2.edf"}), FilesIn(dir.Path()));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(1.0, progress.back());
    for (int glove : {1, 2}) {
        SCOPED_TRACE(glove);
        const exporttest::EdfContents edf =
            Read(dir.File("rec-glove" + std::to_string(glove) + ".edf"));
        exporttest::ExpectFileMatches(r, glove, edf);
    }
    // What the headers say about each glove.
    const exporttest::EdfContents left = Read(dir.File("rec-glove1.edf"));
    // 8 raw signals, 10 averaged ones and 5 angles.
    EXPECT_EQ(23, left.header.edfsignals); // with the angles
    EXPECT_STREQ("Anna", left.header.patientcode);
    // rfind(text, 0) == 0 means "starts with", so what follows the prefix is not compared. The ü
    // of the label, outside ASCII, reads back as a question mark.
    EXPECT_EQ(0, std::string(left.header.patient_name).rfind("Anna ?", 0));
    EXPECT_EQ(0, std::string(left.header.patient_additional).rfind("Left hand", 0));
    EXPECT_STREQ("glove 1", left.header.admincode);
    EXPECT_STREQ("Velmara 0.1", left.header.equipment);
    EXPECT_EQ(0, std::string(left.header.recording_additional).rfind("UTC Left COM3 /dev/", 0))
        << left.header.recording_additional;
    const exporttest::EdfContents right = Read(dir.File("rec-glove2.edf"));
    EXPECT_EQ(18, right.header.edfsignals);     // its angle fields are all empty
    EXPECT_STREQ("", right.header.patientcode); // "X": not known
    EXPECT_EQ(0, std::string(right.header.recording_additional).rfind("UTC Right COM4", 0));
    // 1805 samples: the rows, the 5 lost packets and the 300 silent steps all take a place on the
    // line.
    EXPECT_EQ(files[0].samples, 1500 + 5 + 300);
}

// EDFlib keeps one annotation per data record and annotation signal and drops the rest without
// a word: a marker on every row must still reach the file.
TEST(EdfFile, EveryAnnotationSurvivesWhenThereAreMoreThanRecords) {
    ScratchDir dir("velmara-edf");
    RecordingText t(true);
    t.Glove(1, "A", 0, 1);
    // 300 rows cover about 0.52 s, so the markers are packed far closer than one a second.
    for (int k = 0; k < 300; ++k)
        t.Row(LineUs(0, k), 1, k, "m" + std::to_string(k));
    const rec::Recording r = t.Parse();
    std::vector<edfx::ExportedFile> files;
    std::string error;
    ASSERT_TRUE(edfx::ExportEdf(r, dir.File("many.csv"), {}, &files, &error)) << error;
    const exporttest::EdfContents edf = Read(dir.File("many-glove1.edf"));
    // At least, not exactly, because the file may hold padding annotations at its end.
    EXPECT_GE(edf.annotations.size(), 300u);
    exporttest::ExpectFileMatches(r, 1, edf);
}

TEST(EdfFile, FailedOrStoppedExportsLeaveNoFile) {
    ScratchDir dir("velmara-edf");
    RecordingText t(true);
    t.Glove(1, "A", 0, 1).Glove(2, "B", 0, 2);
    // Both gloves have 2000 rows over the same time, so a progress of 0.7 falls in the second
    // glove's part.
    for (int k = 0; k < 2000; ++k)
        t.Row(LineUs(0, k), 1, k).Row(LineUs(0, k) + 5, 2, k);
    const rec::Recording r = t.Parse();
    std::vector<edfx::ExportedFile> files;
    std::string error;
    // The folder does not exist, so creating the first glove's file fails and the error names that
    // glove.
    EXPECT_FALSE(edfx::ExportEdf(r, dir.File("no/such/folder/rec.csv"), {}, &files, &error));
    EXPECT_NE(std::string::npos, error.find("glove 1: cannot create")) << error;
    // Stopped half-way through the second glove: the first file stays, nothing of the second.
    EXPECT_FALSE(edfx::ExportEdf(
        r, dir.File("rec.csv"), [](double f) { return f < 0.7; }, &files, &error));
    EXPECT_NE(std::string::npos, error.find("glove 2: export stopped")) << error;
    EXPECT_EQ((std::vector<std::string>{"rec-glove1.edf"}), FilesIn(dir.Path()));
    // A glove line without any rows: the export refuses the recording as a whole, before naming a
    // glove.
    RecordingText empty(true);
    empty.Glove(1, "A", 0, 1);
    EXPECT_FALSE(edfx::ExportEdf(empty.Parse(), dir.File("empty.csv"), {}, &files, &error));
    EXPECT_EQ("the recording has no rows: nothing to export", error);
}

TEST(EdfFile, FilesAreNamedAfterTheRecording) {
    // The ending .csv goes in either case, other endings stay, a dot in a folder name does not
    // count, and a name that is nothing but ".csv" is kept whole.
    const struct {
        const char* csv;
        const char* edf;
    } cases[] = {
        {"/data/run 1.csv", "/data/run 1-glove4.edf"},
        {"run.CSV", "run-glove4.edf"},
        {"/data.d/run", "/data.d/run-glove4.edf"},
        {"/data/run.txt", "/data/run.txt-glove4.edf"},
        {"/data/.csv", "/data/.csv-glove4.edf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.edf, edfx::EdfPathFor(c.csv, 4)) << c.csv;
}

} // namespace
