// The profiles folder: save, list, load, rename and delete round trips; names it refuses; a
// damaged file reported and left alone; saves that replace a file only by a complete new one.
#include "ProfileStore.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads bytes as they are, so two results compare exactly. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates the file or empties an old one, but does not create its folder, which must exist
// already. The temporary stream closes at the end of the statement, so the text can be read back
// on return.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each finger its own numbers, so that a round trip mixing up fingers or fields fails the
// comparison: finger 2 gets fmin 102, fmax 802, flat 103 and bent 801. The angle keeps its
// default, which the first test reads back as 90.
calib::Profile Named(const std::string& name, int hand = 0) {
    calib::Profile p;
    p.name = name;
    p.hand = hand;
    p.glove = "glove of " + name;
    for (int a = 0; a < 5; ++a) {
        p.fingers[a].fmin = 100 + a;
        p.fingers[a].fmax = 800 + a;
        p.fingers[a].posed = true;
        p.fingers[a].flat = 101 + a;
        p.fingers[a].bent = 799 + a;
    }
    return p;
}

// Skips names that start with a dot, which covers "." and ".." too. A folder that does not exist
// gives an empty list, so a test can ask before anything was saved.
std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                out.push_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order. Sorting by bytes puts "Anna Berg" before "s04", and "Åse" last
    // because its first UTF-8 byte is 0xC3.
    std::sort(out.begin(), out.end());
    return out;
}

// The members are initialised in the order they are declared, and each needs the one above it: the
// scratch folder gives the path, and the path gives the store. Keep that order. GoogleTest builds
// a new fixture for each test, so no profile carries over.
class ProfileStoreTest : public ::testing::Test {
protected:
    ScratchDir m_scratch{"velmara-profiles"};
    const std::string m_dir = m_scratch.File("profiles"); // made by the first save
    calib::ProfileStore m_store{m_dir};
};

TEST_F(ProfileStoreTest, SaveListLoadRenameDelete) {
    // The folder does not exist yet; that counts as no profiles.
    EXPECT_TRUE(m_store.List().empty());
    std::string error;
    ASSERT_TRUE(m_store.Save(Named("s04"), false, &error)) << error;
    ASSERT_TRUE(m_store.Save(Named("Anna Berg", 1), false, &error)) << error;
    ASSERT_TRUE(m_store.Save(Named("Åse"), false, &error)) << error;
    // The file name is the profile's name plus ".profile", with the space and the non-ASCII letter
    // kept. The folder and the store's own list are compared separately.
    EXPECT_EQ((std::vector<std::string>{"Anna Berg.profile", "s04.profile", "Åse.profile"}),
              Files(m_dir));
    EXPECT_EQ((std::vector<std::string>{"Anna Berg", "s04", "Åse"}), m_store.Names());

    calib::Profile p;
    ASSERT_TRUE(m_store.Load("Anna Berg", &p, &error)) << error;
    EXPECT_EQ(Named("Anna Berg", 1), p);

    // Saving again under a name in use needs `replace`.
    calib::Profile changed = Named("s04");
    // 70 differs from the default of 90, so the angle read back below tells which of the two
    // versions is on disk.
    changed.fingers[0].angle = 70;
    EXPECT_FALSE(m_store.Save(changed, false, &error));
    EXPECT_NE(std::string::npos, error.find("already")) << error;
    ASSERT_TRUE(m_store.Load("s04", &p, &error));
    EXPECT_EQ(90, p.fingers[0].angle);
    ASSERT_TRUE(m_store.Save(changed, true, &error)) << error;
    ASSERT_TRUE(m_store.Load("s04", &p, &error));
    EXPECT_EQ(70, p.fingers[0].angle);

    ASSERT_TRUE(m_store.Rename("s04", "S04 left", &error)) << error;
    EXPECT_FALSE(m_store.Load("s04", &p, &error));
    EXPECT_NE(std::string::npos, error.find("There is no profile \"s04\"")) << error;
    ASSERT_TRUE(m_store.Load("S04 left", &p, &error)) << error;
    // The name inside the loaded profile must follow the rename, while the changed angle of 70
    // comes along with it.
    EXPECT_EQ("S04 left", p.name);
    EXPECT_EQ(70, p.fingers[0].angle);
    // Not onto another profile, and nothing moves when it is refused.
    EXPECT_FALSE(m_store.Rename("S04 left", "Åse", &error));
    EXPECT_NE(std::string::npos, error.find("already")) << error;
    // Two more refusals: a source that does not exist, and a new name that is not valid. The count
    // and the reload below show that neither changed the folder.
    EXPECT_FALSE(m_store.Rename("nobody", "x", &error));
    EXPECT_FALSE(m_store.Rename("Åse", "a/b", &error));
    EXPECT_EQ(3u, m_store.Names().size());
    ASSERT_TRUE(m_store.Load("Åse", &p, &error));
    EXPECT_EQ(Named("Åse"), p);

    ASSERT_TRUE(m_store.Remove("Åse", &error)) << error;
    EXPECT_FALSE(m_store.Remove("Åse", &error));
    EXPECT_EQ((std::vector<std::string>{"Anna Berg", "S04 left"}), m_store.Names());
    EXPECT_EQ((std::vector<std::string>{"Anna Berg.profile", "S04 left.profile"}), Files(m_dir));
}

// Pairs sit on both sides of the length limit: 64 characters pass and 65 do not. "none" is refused
// whatever its case. In "\xC3\x28" the first byte opens a two-byte UTF-8 sequence that 0x28 cannot
// continue, so the name is not valid text.
TEST_F(ProfileStoreTest, NamesItRefuses) {
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {
        {"S04", true},        {"Anna Berg (left)", true},
        {"ÅSE-2", true},      {std::string(64, 'x'), true},
        {"", false},          {std::string(65, 'x'), false},
        {"a/b", false},       {"a\\b", false},
        {"a,b", false},       {".hidden", false},
        {" lead", false},     {"trail ", false},
        {"tab\there", false}, {"line\nbreak", false},
        {"none", false},      {"NONE", false},
        {"\xC3\x28", false},  {"..", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(c.ok, calib::ValidProfileName(c.name, &why)) << c.name;
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
            std::string error;
            // Save must turn the name away by itself, without relying on its caller to have asked
            // ValidProfileName first.
            EXPECT_FALSE(m_store.Save(Named(c.name), false, &error)) << c.name;
        }
    }
    EXPECT_TRUE(Files(m_dir).empty());
}

// A file that does not read as a profile is listed as damaged with its reason, and the program
// never writes over it, renames it or removes it; the sound ones beside it still work.
TEST_F(ProfileStoreTest, ADamagedFileIsReportedAndLeftAlone) {
    std::string error;
    // This save must come first: it creates the folder that the files written by hand below go
    // into.
    ASSERT_TRUE(m_store.Save(Named("good"), false, &error)) << error;
    const std::string damaged = "format = 1\nhand = Right\nthumb = 1 2 3\n";
    WriteAll(m_dir + "/cut.profile", damaged);
    WriteAll(m_dir + "/empty.profile", "");
    mkdir((m_dir + "/folder.profile").c_str(), 0755);
    WriteAll(m_dir + "/notes.txt", "not a profile, not listed");
    WriteAll(m_dir + "/good.profile.a1b2c3", "a save's temporary, not listed");

    const std::vector<calib::ProfileStore::Entry> list = m_store.List();
    // Must stop the test on a mismatch, because the loop below runs to the list's size and indexes
    // `want`, which has four rows.
    ASSERT_EQ(4u, list.size());
    struct Want {
        const char* name;
        bool damaged;
        const char* problem;
    } want[] = {
        {"cut", true, "line 3: thumb: five values"},
        {"empty", true, "no 'format' line"},
        {"folder", true, "not a regular file"},
        {"good", false, ""},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(want[i].name, list[i].name);
        EXPECT_EQ(want[i].damaged, list[i].damaged) << list[i].name;
        // Looks for the reason as a part of the text, so the wording around it may change.
        EXPECT_NE(std::string::npos, list[i].problem.find(want[i].problem))
            << list[i].name << ": " << list[i].problem;
    }
    EXPECT_EQ(std::vector<std::string>{"good"}, m_store.Names());

    calib::Profile p;
    EXPECT_FALSE(m_store.Load("cut", &p, &error));
    EXPECT_NE(std::string::npos, error.find(m_dir + "/cut.profile")) << error;
    EXPECT_NE(std::string::npos, error.find("left as it is")) << error;
    // Even `replace` does not let a save write over a damaged file.
    EXPECT_FALSE(m_store.Save(Named("cut"), true, &error));
    EXPECT_NE(std::string::npos, error.find("move it away")) << error;
    EXPECT_FALSE(m_store.Rename("cut", "fixed", &error));
    EXPECT_FALSE(m_store.Remove("cut", &error));
    EXPECT_FALSE(m_store.Rename("good", "cut", &error)); // nor is it renamed over
    // Compared after the refused load, save, renames and removal, so a change by one of them would
    // show here.
    EXPECT_EQ(damaged, ReadAll(m_dir + "/cut.profile"));
    EXPECT_TRUE(m_store.Load("good", &p, &error)) << error;
}

// A save writes a complete new file and renames it into place: a reader holding the old file
// still reads all of it, and a save that fails half-way leaves the old profile whole.
TEST_F(ProfileStoreTest, SavesReplaceTheFileWhole) {
    std::string error;
    calib::Profile first = Named("p");
    ASSERT_TRUE(m_store.Save(first, false, &error)) << error;
    const std::string path = m_store.PathOf("p");
    const std::string before = ReadAll(path);
    // An open descriptor stays with the file it was opened on, even after another file is renamed
    // over that path. Had the save rewritten the file in place, this descriptor would see the new
    // text.
    const int held = open(path.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);

    calib::Profile second = Named("p");
    second.glove = std::string(3000, 'g'); // larger than the limit set below
    ASSERT_TRUE(m_store.Save(second, true, &error)) << error;
    char buf[8192];
    // The buffer is larger than either version, so a single read from offset 0 takes the whole
    // file. A failed read becomes an empty string and fails the comparison.
    const ssize_t n = pread(held, buf, sizeof buf, 0);
    close(held);
    EXPECT_EQ(before, std::string(buf, n > 0 ? std::size_t(n) : 0));
    calib::Profile p;
    ASSERT_TRUE(m_store.Load("p", &p, &error));
    EXPECT_EQ(second, p);

    // The disk takes no more than 1000 bytes of a file now: the next save fails.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the test
    // program. Only the soft limit is lowered, so the old one can be put back without privileges.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    // One letter more than `second`, so the load below can tell the two apart. At 3001 letters the
    // glove name alone passes the 1000 bytes.
    calib::Profile third = second;
    third.glove += "h";
    // The limit holds for the whole process, so the result is only noted here and checked once the
    // limit is restored. An assertion in between could leave the test early with the limit still
    // set.
    const bool saved = m_store.Save(third, true, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_NE(std::string::npos, error.find("Cannot save the profile \"p\"")) << error;
    ASSERT_TRUE(m_store.Load("p", &p, &error)) << error;
    EXPECT_EQ(second, p);
    EXPECT_EQ(std::vector<std::string>{"p.profile"}, Files(m_dir)); // no temporary left
}

TEST(ProfileStoreDirTest, KeptInTheConfigurationFolder) {
    ScratchDir config("velmara-config");
    // Set before DefaultDir is called, since the expected path is built from it. The check is an
    // EXPECT, so the variable is removed again even when it fails.
    setenv("WINDIR", config.Path().c_str(), 1);
    EXPECT_EQ(config.Path() + "/profiles", calib::ProfileStore::DefaultDir());
    unsetenv("WINDIR");
}

} // namespace
