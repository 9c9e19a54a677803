// The velmara-export program: what it writes, what it says, and its exit codes.
#include "ChildProcess.h"
#include "ExportTestSupport.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using exporttest::LineUs;
using exporttest::RecordingText;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of the statement, and the file
// is complete before the program opens it.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Follows links, so a link whose target is missing counts as absent. Where the link itself
// matters, the overwrite test calls lstat instead.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct Outcome {
    int code;
    std::string output;
};

// A timeout is recorded as a failure but does not end the function: the exit code and output are
// still fetched, so the caller can show what was printed.
Outcome Export(const std::vector<std::string>& args) {
    ChildProcess child(VELMARA_EXPORT, args);
    EXPECT_TRUE(child.WaitExit(60000));
    return {child.ExitCode(), child.Output()};
}

TEST(ExportProgram, WritesOneFilePerGloveAndSaysWhatItWrote) {
    ScratchDir dir("velmara-export");
    RecordingText t(true);
    // Glove 3 is announced but gets no row below, so no file may appear for it.
    t.Glove(1, "A", 1, 3).Glove(2, "B", 0, 4).Glove(3, "never streamed", 0, 5);
    // Both gloves get 1000 rows, glove 2's 9 us after glove 1's, and only glove 1's row 500
    // carries a marker.
    for (int k = 0; k < 1000; ++k)
        t.Row(LineUs(0, k), 1, k, k == 500 ? "grasp" : "").Row(LineUs(0, k) + 9, 2, k);
    // A last row cut short by a write that never finished.
    Write(dir.File("run.csv"), t.Text() + "0.6,1,1000,1,2");
    const Outcome run = Export({"--edf", dir.File("run.csv")});
    // The cut last row is reported further down but does not count as a failure, hence 0.
    EXPECT_EQ(0, run.code) << run.output;
    EXPECT_TRUE(Exists(dir.File("run-glove1.edf")));
    EXPECT_TRUE(Exists(dir.File("run-glove2.edf")));
    EXPECT_FALSE(Exists(dir.File("run-glove3.edf")));
    // 1000 samples / 576 Hz = 1.736 s. The cut row would have been glove 1's 1001st and must not
    // be counted.
    EXPECT_NE(std::string::npos,
              run.output.find(dir.File("run-glove1.edf") +
                              ": glove 1, 1000 samples (1.736 s) at 576 Hz, 0 gaps, 2 annotations"))
        << run.output;
    // The 2000 whole rows and the cut one leave 8 lines ahead of the data (8 + 2000 + 1 = 2009),
    // so a change to what precedes the rows shifts this number.
    EXPECT_NE(std::string::npos, run.output.find("run.csv, line 2009: cut short")) << run.output;
}

// A second run of a lab script must not destroy the first one's files: every file to write is
// checked before the first is written, and only --overwrite replaces one.
TEST(ExportProgram, AnExistingFileIsRefusedUnlessOverwriteIsGiven) {
    ScratchDir dir("velmara-export");
    RecordingText a(true);
    a.Glove(1, "A", 1, 3).Glove(2, "B", 0, 4).Glove(3, "never streamed", 0, 5);
    RecordingText b(true);
    b.Glove(1, "A", 1, 3);
    for (int k = 0; k < 100; ++k) {
        a.Row(LineUs(0, k), 1, k).Row(LineUs(0, k) + 9, 2, k);
        b.Row(LineUs(0, k), 1, k);
    }
    Write(dir.File("a.csv"), a.Text());
    Write(dir.File("b.csv"), b.Text());
    Write(dir.File("b-glove1.edf"), "an earlier export");
    // A dangling link: stat reports it as missing, so the refusal below depends on the link itself
    // being noticed.
    ASSERT_EQ(0, ::symlink("nowhere", dir.File("a-glove2.edf").c_str()));
    Write(dir.File("a-glove3.edf"), "not written by this export"); // glove 3 has no rows

    const Outcome refused = Export({"--edf", dir.File("a.csv"), dir.File("b.csv")});
    EXPECT_EQ(2, refused.code) << refused.output;
    // One conflict belongs to each recording, and a single run must name both.
    for (const char* name : {"a-glove2.edf", "b-glove1.edf"})
        EXPECT_NE(std::string::npos,
                  refused.output.find("'" + dir.File(name) +
                                      "' exists already; move it away, or add --overwrite"))
            << refused.output;
    // A file counts as a conflict only if this export would write it.
    EXPECT_EQ(std::string::npos, refused.output.find("a-glove3.edf")) << refused.output;
    EXPECT_NE(std::string::npos, refused.output.find("nothing was written")) << refused.output;
    // This name has no conflict of its own, so the file would exist if each one were checked just
    // before it was written.
    EXPECT_FALSE(Exists(dir.File("a-glove1.edf"))) << "written before the refusal";
    std::ifstream kept(dir.File("b-glove1.edf"));
    EXPECT_EQ("an earlier export", std::string(std::istreambuf_iterator<char>(kept), {}));

    const Outcome replaced = Export({"--edf", "--overwrite", dir.File("a.csv"), dir.File("b.csv")});
    EXPECT_EQ(0, replaced.code) << replaced.output;
    for (const char* name : {"a-glove1.edf", "a-glove2.edf", "b-glove1.edf"}) {
        struct stat st;
        // lstat looks at the name itself: the link must have become a regular file, not have been
        // written through to "nowhere".
        ASSERT_EQ(0, ::lstat(dir.File(name).c_str(), &st)) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        // The fixed first part of an EDF header alone takes 256 bytes, and the signal headers and
        // data come after it.
        EXPECT_GT(st.st_size, 256) << name << " is not an EDF+ file";
        // name[7] is the glove's digit: in "a-glove1.edf" the seven characters "a-glove" fill
        // indexes 0 to 6.
        EXPECT_NE(std::string::npos,
                  replaced.output.find(dir.File(name) + ": glove " + name[7] + ", 100 samples"))
            << replaced.output;
    }
}

TEST(ExportProgram, RefusesWhatItCannotReadWithTheReason) {
    ScratchDir dir("velmara-export");
    RecordingText noRows(true);
    noRows.Glove(1, "A", 1, 3);
    Write(dir.File("empty.csv"), noRows.Text());
    Write(dir.File("bad.csv"), "time_s,glove_id\n0,1\n");
    // A readable recording with one row, so the cases that use it can fail only because of their
    // options.
    RecordingText good(true);
    good.Glove(1, "A", 1, 3).Row(0, 1, 0);
    Write(dir.File("good.csv"), good.Text());
    // Each refusal exits with 2 and only the help text with 0. The text is searched for as a part
    // of the output, so it may have words around it.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{"--edf", dir.File("missing.csv")}, 2, "Cannot open " + dir.File("missing.csv")},
        {{"--edf", dir.File("bad.csv")}, 2, "bad.csv, line 1: not the column header"},
        {{"--edf", dir.File("empty.csv")}, 2, "empty.csv has no rows: nothing to export"},
        {{dir.File("good.csv")}, 2, "say which format to write: --edf"},
        {{"--edf"}, 2, "name a recording to export"},
        {{"--bdf", dir.File("good.csv")}, 2, "unknown option '--bdf'"},
        {{"--help"}, 0, "Usage: velmara-export --edf [--overwrite] REC.csv"},
    };
    for (const auto& c : cases) {
        const Outcome run = Export(c.args);
        EXPECT_EQ(c.code, run.code) << c.says << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.says)) << run.output;
    }
    EXPECT_FALSE(Exists(dir.File("good-glove1.edf"))); // nothing written without --edf
}

} // namespace
