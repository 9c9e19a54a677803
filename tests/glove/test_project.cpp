/*
 * Checks how a Project is stored in its file and how it manages gloves in memory. The storage
 * tests go through a scratch Windows directory: they write bytes or save a Project, load them into
 * a Project, then compare the gloves, the bytes on disk and the messages shown. Expected sizes
 * rest on one layout: a 4-byte count, then 57 bytes plus the label for each glove. The id and
 * selection tests use no files and depend on the order in which gloves are added and removed.
 */
#include "Project.h"
#include "ProjectFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The 64-byte example: id 1, COM3, Left, label "abc", every range 0..1024.
std::vector<uint8_t> ExampleFile() {
    // Little-endian 32-bit fields: the count at offset 0, then id, port, type and label length at
    // 4, 8, 12 and 16. The label starts at 20 and is followed by a zero byte that its length of 3
    // does not count.
    std::vector<uint8_t> b = {1, 0, 0, 0, 1, 0, 0, 0, 3,   0,   0,   0,
                              1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // One minimum and maximum pair per finger; the bytes 0, 4, 0, 0 are 4 * 256 = 1024. Five pairs
    // add 40 bytes to the 24 above.
    for (int f = 0; f < 5; ++f)
        b.insert(b.end(), {0, 0, 0, 0, 0, 4, 0, 0});
    return b;
}

// The framework builds a new fixture for each test, so messages recorded in one test cannot count
// in another.
class ProjectFileTest : public ::testing::Test {
protected:
    ScopedWinDir dir;
    MessageRecorder recorder;
};
} // namespace

TEST_F(ProjectFileTest, ExampleFileLoadsAndSavesByteForByte) {
    WriteBytes(dir.File(), ExampleFile());
    Project p;
    p.Load();
    ASSERT_EQ(p.m_gloves.GetCount(), 1u);
    const DataGlove& g = p.m_gloves.Item(0);
    EXPECT_EQ(g.id, 1);
    EXPECT_EQ(g.comport, 3);
    EXPECT_EQ(g.type, 1);
    EXPECT_EQ(g.label, "abc");
    EXPECT_FALSE(g.sampling);
    EXPECT_EQ(g.numsamples, 10);
    p.Save();
    EXPECT_EQ(ReadBytes(dir.File()), ExampleFile());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(FilesIn(dir.Dir()), std::vector<std::string>{"mirel.ini"}) << "no temporary left";
}

TEST_F(ProjectFileTest, RoundTripKeepsOrderIdentityRangesAndHighLabelBytes) {
    Project p;
    // The literal is split because a hex escape takes in all the hex digits that follow: unsplit,
    // the "e" would become part of \xDF.
    p.AddGlove(LabelFromBytes("Gr\xFC\xDF"
                              "e \xE9\x80\xFF"),
               12, 0);
    p.AddGlove("second", 256, 7);
    p.AddGlove("", 1, 1);
    // Gives this glove ranges that differ from a new glove's, so the comparison below would notice
    // ranges that were not stored.
    p.m_gloves.Item(1).StartSelfCalibration();
    p.m_gloves.Item(1).sampling = true;
    p.Save();
    const std::vector<uint8_t> bytes = ReadBytes(dir.File());
    // A label of l bytes makes a record of 57 + l bytes.
    EXPECT_EQ(bytes.size(), 4u + (57 + 9) + (57 + 6) + 57);
    // Offset 20 is the 4-byte count plus the first record's four 4-byte fields; the label's 9
    // bytes must be stored unconverted.
    EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 29), "Gr\xFC\xDF"
                                                                   "e \xE9\x80\xFF");

    Project q;
    q.Load();
    ASSERT_EQ(q.m_gloves.GetCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const DataGlove &a = p.m_gloves.Item(i), &b = q.m_gloves.Item(i);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.comport, b.comport);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.label, b.label);
        const GloveValues va = a.Snapshot(), vb = b.Snapshot();
        for (int f = 0; f < 5; ++f) {
            EXPECT_EQ(va.fmin[f], vb.fmin[f]);
            EXPECT_EQ(va.fmax[f], vb.fmax[f]);
        }
        EXPECT_FALSE(b.sampling) << "the flag is not stored";
        EXPECT_FALSE(vb.selfcalib);
    }
    EXPECT_EQ(q.m_gloves.Item(1).Snapshot().fmin[0], 511);
    EXPECT_EQ(q.m_gloves.Item(1).type, 7);
    q.Save();
    EXPECT_EQ(ReadBytes(dir.File()), bytes);
}

TEST_F(ProjectFileTest, MissingEmptyAndZeroCountFilesGiveAnEmptyProjectSilently) {
    Project p;
    p.AddGlove("kept", 1, 0);
    p.Load(); // no file: nothing changes, nothing shown
    EXPECT_EQ(p.m_gloves.GetCount(), 1u);
    const std::vector<std::vector<uint8_t>> files = {{}, {0, 0, 0, 0}};
    for (const auto& f : files) {
        WriteBytes(dir.File(), f);
        p.Load();
        EXPECT_EQ(p.m_gloves.GetCount(), 0u);
    }
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(FilesIn(dir.Dir()), std::vector<std::string>{"mirel.ini"});
}

TEST_F(ProjectFileTest, DamagedFileCutAtEveryOffsetKeepsCompleteRecordsAndACopy) {
    Project src;
    src.AddGlove("first", 3, 0);
    src.AddGlove("zweite", 4, 1);
    src.Save();
    const std::vector<uint8_t> whole = ReadBytes(dir.File());
    const size_t firstEnd = 4 + 57 + 5;
    ASSERT_EQ(whole.size(), firstEnd + 57 + 6);
    // Starts at 1 because an empty file counts as an empty project, not as damage.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        // A new directory for each cut keeps the copy's name free of a numeric suffix and the
        // message count at one.
        ScopedWinDir fresh;
        MessageRecorder rec;
        // An exact-size heap copy lets ASan catch any read past the end.
        std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        WriteBytes(fresh.File(), part);
        Project p;
        p.Load();
        // The first record ends at 66, so cuts 66 to 128 keep one glove. A cut at exactly 66 is
        // still damage, because the count promises two.
        EXPECT_EQ(p.m_gloves.GetCount(), cut >= firstEnd ? 1u : 0u) << "cut at " << cut;
        EXPECT_EQ(rec.messages.size(), 1u) << "cut at " << cut;
        EXPECT_EQ(ReadBytes(fresh.File("mirel.ini.damaged")), part) << "cut at " << cut;
        ParsedProject parsed = DecodeProject(part.data(), part.size());
        EXPECT_TRUE(parsed.damaged);
    }
}

TEST_F(ProjectFileTest, ImpossibleLabelLengthsAreDamageNotAllocations) {
    // 24 is the subtle case: 44 bytes follow the length field, enough for the label alone but not
    // for its zero byte and the 40 bytes of ranges.
    const int32_t lengths[] = {-1, INT32_MIN, 0x7FFFFFFF, 24};
    for (int32_t l : lengths) {
        std::vector<uint8_t> b = ExampleFile();
        b[16] = l & 0xFF;
        b[17] = (l >> 8) & 0xFF;
        b[18] = (l >> 16) & 0xFF;
        b[19] = (l >> 24) & 0xFF;
        ParsedProject parsed = DecodeProject(b.data(), b.size());
        EXPECT_TRUE(parsed.damaged) << l;
        EXPECT_TRUE(parsed.gloves.empty()) << l;
    }
    // A second damaged load keeps the first copy and adds another.
    std::vector<uint8_t> b = ExampleFile();
    // Sets the top bit of the length, which makes it negative.
    b[19] = 0x80;
    WriteBytes(dir.File(), b);
    Project p;
    p.Load();
    WriteBytes(dir.File(), b);
    p.Load();
    EXPECT_EQ(FilesIn(dir.Dir()),
              (std::vector<std::string>{"mirel.ini", "mirel.ini.damaged", "mirel.ini.damaged.1"}));
    EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST_F(ProjectFileTest, LabelStopsAtItsFirstZeroByte) {
    std::vector<uint8_t> b = ExampleFile();
    // The length field still says 3, so the ranges are found at their usual place although the
    // label ends early.
    b[21] = 0; // "a\0c"
    WriteBytes(dir.File(), b);
    Project p;
    p.Load();
    ASSERT_EQ(p.m_gloves.GetCount(), 1u);
    EXPECT_EQ(p.m_gloves.Item(0).label, "a");
}

// A write that fails half-way (here the file-size limit, as a full disk would) must report
// the failure and leave the previous project file exactly as it was.
TEST_F(ProjectFileTest, FailedSaveReportsAndKeepsTheOldFile) {
    WriteBytes(dir.File(), ExampleFile());
    // The limit applies to the whole process and its hard part cannot be raised again without
    // privilege, so a child takes it.
    const pid_t pid = fork();
    if (pid == 0) {
        // By default this signal kills the process; ignored, the write fails with an error that
        // Save can report.
        signal(SIGXFSZ, SIG_IGN);
        // Ten records of 57 + 19 bytes plus the count make 764 bytes, well past the limit of 100.
        rlimit lim{100, 100};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::vector<wxString> seen;
        SetMessageSink([&](const wxString& t) { seen.push_back(t); });
        Project p;
        for (int i = 0; i < 10; ++i)
            p.AddGlove("a label long enough", 5, 0);
        p.Save();
        // The child's messages stay in its own memory, so the exit code carries the verdict. _exit
        // skips destructors and exit handlers, which belong to the parent's test run.
        _exit(seen.size() == 1 &&
                      seen[0] == "Cannot save the project, check for enough space on the disk"
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not reported exactly once";
    EXPECT_EQ(ReadBytes(dir.File()), ExampleFile());
    EXPECT_EQ(FilesIn(dir.Dir()), std::vector<std::string>{"mirel.ini"});
}

TEST_F(ProjectFileTest, UncreatableDirectoryReportsOnSave) {
    WriteBytes(dir.File("blocker"), {1});
    // A path below a regular file can never become a directory, so creating it fails even for
    // root.
    setenv("WINDIR", dir.File("blocker/sub").c_str(), 1);
    Project p;
    p.Save();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "Cannot save the project, check for enough space on the disk");
}

TEST(ProjectIds, NextIdFindAndRemove) {
    Project p;
    EXPECT_EQ(p.NextId(), 1);
    p.AddGlove("a", 1, 0);
    p.AddGlove("b", 1, 0);
    EXPECT_EQ(p.m_gloves.Item(1).id, 2);
    p.AddGlove("c", 1, 0);
    // Leaves a gap: with ids 1, 2 and 5 the next is the largest plus one, 6.
    p.m_gloves.Item(2).id = 5;
    EXPECT_EQ(p.NextId(), 6);
    p.AddGlove("d", 1, 0);
    EXPECT_TRUE(p.RemoveGlove(6));
    EXPECT_EQ(p.NextId(), 6) << "the largest id is handed out again";
    EXPECT_TRUE(p.RemoveGlove(2));
    EXPECT_EQ(p.NextId(), 6) << "gaps below the largest are not reused";
    EXPECT_FALSE(p.RemoveGlove(42));
    EXPECT_EQ(p.m_gloves.GetCount(), 2u);
}

TEST(ProjectIds, ReservedIdsAreSkippedUntilReleased) {
    Project p;
    p.AddGlove("a", 1, 0);
    p.AddGlove("b", 1, 0);
    EXPECT_EQ(p.ReserveId(), 3);
    EXPECT_EQ(p.ReserveId(), 4);
    p.AddGlove("c", 1, 0);
    EXPECT_EQ(p.m_gloves.Item(2).id, 5) << "an added glove takes none of the reserved ids";
    // The largest plus one would overflow here.
    p.m_gloves.Item(2).id = INT_MAX; // the file's largest id: the lowest free ones are used
    p.ReleaseIds();
    EXPECT_EQ(p.ReserveId(), 3);
    EXPECT_EQ(p.ReserveId(), 4);
    EXPECT_EQ(p.NextId(), 5);
    p.ReleaseIds();
    EXPECT_EQ(p.NextId(), 3);
}

TEST(ProjectIds, DuplicateIdsActOnTheEarlierGlove) {
    Project p;
    p.AddGlove("first", 1, 0);
    p.AddGlove("second", 2, 0);
    // Set by hand, since AddGlove would give out an unused id.
    p.m_gloves.Item(1).id = 1;
    EXPECT_EQ(p.FindGlove(1)->label, "first");
    EXPECT_TRUE(p.RemoveGlove(1));
    EXPECT_EQ(p.FindGlove(1)->label, "second");
}

TEST(ProjectSelection, RemovingTheSelectedGloveClearsTheSelection) {
    Project p;
    p.AddGlove("a", 1, 0);
    p.AddGlove("b", 2, 0);
    p.m_selectedGlove = p.FindGlove(2);
    p.RemoveGlove(1);
    // The selection is a pointer, so removing an earlier glove must not move the ones after it.
    EXPECT_EQ(p.m_selectedGlove.load(), p.FindGlove(2));
    p.RemoveGlove(2);
    EXPECT_EQ(p.m_selectedGlove.load(), nullptr);
    p.AddGlove("c", 3, 0);
    p.m_gloves.Item(0).sampling = true;
    p.StopAllSampling();
    EXPECT_FALSE(p.m_gloves.Item(0).sampling);
}
