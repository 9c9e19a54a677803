// The project file is never lost: what cannot be read, what is damaged and cannot be copied,
// and what another instance holds is never saved over; saves keep links, modes and leave no
// temporaries; a file's extreme values are no undefined behaviour.
#include "Project.h"
#include "ProjectFile.h"
#include "TestSupport.h"
#include "WindowsDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Two gloves, saved by the program: 4 + (57 + 5) + (57 + 6) bytes.
std::vector<uint8_t> TwoGloveFile(const ScopedWinDir& dir) {
    Project p;
    p.AddGlove("first", 3, 0);
    p.AddGlove("zweite", 4, 1);
    EXPECT_TRUE(p.Save());
    std::vector<uint8_t> bytes = ReadBytes(dir.File());
    EXPECT_EQ(bytes.size(), 129u);
    return bytes;
}

void SetCount(std::vector<uint8_t>& b, uint32_t count) {
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(count >> (8 * i));
}

bool Contains(const wxString& text, const std::string& part) {
    return text.utf8_string().find(part) != std::string::npos;
}

mode_t KindAt(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Runs `body` in a child process (for limits and user ids the test process must keep) and
// returns its exit code; the body returns the code.
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class GuardTest : public ::testing::Test {
protected:
    ScopedWinDir dir;
    MessageRecorder recorder;
};
} // namespace

// Whatever sits at the file's name that is not a readable regular file is reported with its
// name and reason, and no save replaces it until it is moved away.
TEST_F(GuardTest, UnreadableFileIsReportedAndNeverSavedOver) {
    struct Case {
        const char* what;
        std::function<void(const ScopedWinDir&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"directory", [](const ScopedWinDir& d) { mkdir(d.File().c_str(), 0755); },
         "not a regular file"},
        {"FIFO", [](const ScopedWinDir& d) { mkfifo(d.File().c_str(), 0644); },
         "not a regular file"},
        {"link to a FIFO",
         [](const ScopedWinDir& d) {
             mkfifo(d.File("pipe").c_str(), 0644);
             (void)!symlink("pipe", d.File().c_str());
         },
         "not a regular file"},
        {"link to /dev/zero",
         [](const ScopedWinDir& d) { (void)!symlink("/dev/zero", d.File().c_str()); },
         "not a regular file"},
        {"link to /dev/urandom",
         [](const ScopedWinDir& d) { (void)!symlink("/dev/urandom", d.File().c_str()); },
         "not a regular file"},
        {"oversized file",
         [](const ScopedWinDir& d) {
             WriteBytes(d.File(), {1, 0, 0, 0});
             (void)!truncate(d.File().c_str(), kMaxProjectFileBytes + 1);
         },
         "larger than any project file"},
    };
    for (const Case& c : cases) {
        ScopedWinDir fresh;
        MessageRecorder rec;
        c.make(fresh);
        const mode_t kind = KindAt(fresh.File());
        Project p;
        p.Load();
        EXPECT_EQ(p.m_gloves.GetCount(), 0u) << c.what;
        ASSERT_EQ(rec.messages.size(), 1u) << c.what;
        EXPECT_TRUE(Contains(rec.messages[0], fresh.File())) << c.what;
        EXPECT_TRUE(Contains(rec.messages[0], c.reason)) << c.what << ": " << rec.messages[0];
        p.AddGlove("new", 1, 0);
        EXPECT_FALSE(p.Save()) << c.what;
        ASSERT_EQ(rec.messages.size(), 2u) << c.what;
        EXPECT_TRUE(Contains(rec.messages[1], "was not saved")) << c.what;
        EXPECT_EQ(KindAt(fresh.File()), kind) << c.what << " was replaced";
        // Once the operator has moved it away, the project saves.
        ASSERT_EQ(0, rename(fresh.File().c_str(), fresh.File("moved").c_str()));
        EXPECT_TRUE(p.Save()) << c.what;
        EXPECT_EQ(KindAt(fresh.File()), static_cast<mode_t>(S_IFREG)) << c.what;
    }
}

// A file only its owner may read, opened by another user (root would read anything).
TEST_F(GuardTest, FileWithoutReadPermissionIsReportedAndKept) {
    const std::vector<uint8_t> before = TwoGloveFile(dir);
    ASSERT_EQ(0, chmod(dir.File().c_str(), 0));
    ASSERT_EQ(0, chmod(dir.Dir().c_str(), 0777));
    const int code = InChild([&] {
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            return 10;
        std::vector<wxString> seen;
        SetMessageSink([&](const wxString& t) { seen.push_back(t); });
        Project p;
        p.Open();
        if (p.m_gloves.GetCount() != 0 || seen.size() != 1 || !Contains(seen[0], "ermission"))
            return 11;
        p.AddGlove("third", 5, 0);
        return p.Save() ? 12 : seen.size() == 2 ? 0 : 13;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(dir.File()), before);
}

// A count that disagrees with the records after it is damage: every complete record is kept,
// the operator is told, and the file is copied before anything is saved over it.
TEST_F(GuardTest, CountThatDisagreesWithTheRecordsIsDamage) {
    const std::vector<uint8_t> two = TwoGloveFile(dir);
    struct Case {
        uint32_t count;
        size_t size; // bytes of `two` kept
        size_t kept;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, 129, 2}, // -1
        {0x80000002u, 129, 2}, // the sign bit flipped
        {0x80000000u, 129, 2}, // INT32_MIN
        {0, 129, 2},           // 0 before records
        {1, 129, 2},           // fewer than follow
        {3, 129, 2},           // more than follow
        {2, 129 - 3, 1},       // cut inside the second record
    };
    for (const Case& c : cases) {
        ScopedWinDir fresh;
        MessageRecorder rec;
        std::vector<uint8_t> bytes(two.begin(), two.begin() + static_cast<long>(c.size));
        SetCount(bytes, c.count);
        EXPECT_TRUE(DecodeProject(bytes.data(), bytes.size()).damaged) << c.count;
        WriteBytes(fresh.File(), bytes);
        Project p;
        p.Load();
        ASSERT_EQ(p.m_gloves.GetCount(), c.kept) << c.count;
        EXPECT_EQ(p.m_gloves.Item(c.kept - 1).label, c.kept == 2 ? "zweite" : "first");
        ASSERT_EQ(rec.messages.size(), 1u) << c.count;
        EXPECT_TRUE(Contains(rec.messages[0], "damaged")) << c.count;
        EXPECT_EQ(ReadBytes(fresh.File("mirel.ini.damaged")), bytes) << c.count;
        EXPECT_TRUE(p.Save());
        std::vector<uint8_t> expected(two.begin(), two.begin() + (c.kept == 2 ? 129 : 66));
        SetCount(expected, static_cast<uint32_t>(c.kept));
        EXPECT_EQ(ReadBytes(fresh.File()), expected) << c.count;
    }
}

TEST_F(GuardTest, NegativeCountAloneIsDamageToo) {
    WriteBytes(dir.File(), {0xFF, 0xFF, 0xFF, 0xFF});
    Project p;
    p.Load();
    EXPECT_EQ(p.m_gloves.GetCount(), 0u);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(ReadBytes(dir.File("mirel.ini.damaged")),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// A damaged file whose copy cannot be written (the file-size limit, as on a full disk) is not
// saved over; once a copy can be made, the save goes ahead.
TEST_F(GuardTest, DamagedFileWithoutACopyIsNotSavedOver) {
    std::vector<uint8_t> damaged = TwoGloveFile(dir);
    SetCount(damaged, 0x80000002u);
    WriteBytes(dir.File(), damaged);
    const int code = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{64, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::vector<wxString> seen;
        SetMessageSink([&](const wxString& t) { seen.push_back(t); });
        Project p;
        p.Load();
        if (p.m_gloves.GetCount() != 2 || seen.size() != 1 || !Contains(seen[0], "No copy"))
            return 11;
        if (p.Save() || seen.size() != 2 || !Contains(seen[1], "was not saved"))
            return 12;
        if (ReadBytes(ProjectFilePath()) != damaged || FilesIn(getenv("WINDIR")).size() != 1)
            return 13;
        lim.rlim_cur = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &lim);
        return p.Save() ? 0 : 14;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(dir.File("mirel.ini.damaged")), damaged);
    const ParsedProject saved = DecodeProject(ReadBytes(dir.File()).data(), 129);
    EXPECT_FALSE(saved.damaged);
    EXPECT_EQ(saved.gloves.size(), 2u);
    EXPECT_EQ(FilesIn(dir.Dir()), (std::vector<std::string>{"mirel.ini", "mirel.ini.damaged"}));
}

// While one instance holds the project, another opens it read-only and never saves over it.
TEST_F(GuardTest, SecondInstanceIsReadOnly) {
    const std::vector<uint8_t> before = TwoGloveFile(dir);
    {
        Project first;
        first.Open();
        EXPECT_FALSE(first.ReadOnly());
        Project second;
        second.Open();
        EXPECT_TRUE(second.ReadOnly());
        EXPECT_EQ(second.m_gloves.GetCount(), 2u);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_TRUE(Contains(recorder.messages[0], "read-only"));
        second.AddGlove("lost?", 7, 0);
        EXPECT_FALSE(second.Save());
        EXPECT_EQ(ReadBytes(dir.File()), before);
        first.AddGlove("third", 5, 0);
        EXPECT_TRUE(first.Save());
    }
    Project later;
    later.Open();
    EXPECT_FALSE(later.ReadOnly()) << "the lock ends with its holder";
    EXPECT_EQ(later.m_gloves.GetCount(), 3u);
}

// A save goes through a link to its target and keeps the target's permission bits; only the
// lock holder removes temporaries a killed save left behind.
TEST_F(GuardTest, SaveKeepsLinksAndModesAndStaleTemporariesGo) {
    ASSERT_EQ(0, mkdir(dir.File("real").c_str(), 0755));
    const std::string target = dir.File("real/project.bin");
    WriteBytes(target, {0, 0, 0, 0});
    ASSERT_EQ(0, chmod(target.c_str(), 0600));
    ASSERT_EQ(0, symlink("real/project.bin", dir.File().c_str()));
    Project p;
    p.Load();
    p.AddGlove("linked", 2, 0);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(KindAt(dir.File()), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(ReadBytes(target).size(), 4u + 57 + 6);
    struct stat st;
    ASSERT_EQ(0, stat(target.c_str(), &st));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(FilesIn(dir.File("real")), std::vector<std::string>{"project.bin"});

    // A link whose target does not exist yet: the target is created.
    ASSERT_EQ(0, unlink(target.c_str()));
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(ReadBytes(target).size(), 4u + 57 + 6);

    const std::vector<std::string> others = {"mirel.ini.notes", "mirel.ini.Ab12Cd7",
                                             "mirel.ini.damaged", "mirel.ini.damaged.3"};
    for (const std::string& name : others)
        WriteBytes(dir.File(name), {1});
    WriteBytes(dir.File("mirel.ini.Ab12Cd"), std::vector<uint8_t>(1000, 7));
    {
        ProjectLock other;
        ASSERT_EQ(other.Acquire(dir.File()), ProjectLock::Acquired);
        Project q;
        q.Open();
        EXPECT_EQ(KindAt(dir.File("mirel.ini.Ab12Cd")), static_cast<mode_t>(S_IFREG))
            << "another instance's save may be under way";
    }
    Project q;
    q.Open();
    EXPECT_EQ(KindAt(dir.File("mirel.ini.Ab12Cd")), 0u);
    for (const std::string& name : others)
        EXPECT_EQ(KindAt(dir.File(name)), static_cast<mode_t>(S_IFREG)) << name;
}

// Showing a project never writes: no copy of a damaged file, no lock file.
TEST_F(GuardTest, ViewingADamagedFileWritesNothing) {
    std::vector<uint8_t> damaged = TwoGloveFile(dir);
    damaged.resize(100);
    WriteBytes(dir.File(), damaged);
    Project p;
    p.Load(Project::LoadMode::View);
    EXPECT_EQ(p.m_gloves.GetCount(), 1u);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(Contains(recorder.messages[0], "damaged"));
    EXPECT_EQ(FilesIn(dir.Dir()), std::vector<std::string>{"mirel.ini"});
}

// Every value a file can hold: the largest id, ranges spanning all of int, reversed ranges.
TEST_F(GuardTest, ExtremeIdsAndRangesAreWellDefined) {
    Project p;
    p.AddGlove("top", 1, 0);
    p.m_gloves.Item(0).id = INT_MAX;
    p.AddGlove("next", 1, 0);
    EXPECT_EQ(p.m_gloves.Item(1).id, 1);
    p.AddGlove("after", 1, 0);
    EXPECT_EQ(p.m_gloves.Item(2).id, 2);
    p.m_gloves.Item(0).id = INT_MIN;
    EXPECT_EQ(p.NextId(), 3);

    struct Case {
        int fmin, fmax;
    };
    const Case ranges[] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MAX - 1, INT_MAX}};
    for (const Case& c : ranges) {
        DataGlove g;
        g.Reset();
        const int mins[5] = {c.fmin, c.fmin, c.fmin, c.fmin, c.fmin};
        const int maxs[5] = {c.fmax, c.fmax, c.fmax, c.fmax, c.fmax};
        g.SetRanges(mins, maxs);
        unsigned char payload[DataGlove::kPayloadSize] = {};
        payload[6] = 0xFF; // finger 0 at 255
        g.Decode(payload);
        const GloveValues v = g.Snapshot();
        for (float pct : v.percent)
            EXPECT_TRUE(std::isfinite(pct)) << c.fmin << ".." << c.fmax;
    }
}
