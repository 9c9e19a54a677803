// Feeds arbitrary bytes to the project-file decoder and to the project's loader, and checks
// what must hold for any file:
// - the decoder never writes its input (it gets read-only memory) and keeps exactly the
//   complete records a plain walk over the record lengths finds, never more than the bytes
//   can hold;
// - damage is reported exactly when the file is not a count followed by that many complete
//   records and nothing else, and a re-encoding of what was kept decodes to the same records;
// - showing a project writes nothing; loading it for editing writes only the damaged copy,
//   byte for byte, and only for a damaged file.
#include "Messages.h"
#include "Project.h"
#include "ProjectFile.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr size_t kRecordWithoutLabel = 57;

int32_t IntAt(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

struct Walk {
    size_t records = 0;
    bool exact = false; // count, then that many complete records, then nothing
};

Walk WalkRecords(const uint8_t* data, size_t size) {
    Walk w;
    if (size < 4)
        return w;
    size_t pos = 4;
    while (size - pos >= 16) {
        const int32_t l = IntAt(data + pos + 12);
        if (size - pos < kRecordWithoutLabel || l < 0 ||
            static_cast<size_t>(l) > size - pos - kRecordWithoutLabel)
            break;
        pos += kRecordWithoutLabel + static_cast<size_t>(l);
        ++w.records;
    }
    w.exact = pos == size && static_cast<int64_t>(IntAt(data)) == static_cast<int64_t>(w.records);
    return w;
}

std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

struct Setting {
    Setting() {
        // Memory-backed when there is such a place: the loader's copies are flushed to disk.
        char shm[] = "/dev/shm/velmara-fuzz-XXXXXX";
        char tmp[] = "/tmp/velmara-fuzz-XXXXXX";
        const char* made = mkdtemp(shm);
        dir = made ? made : mkdtemp(tmp);
        setenv("WINDIR", dir.c_str(), 1);
        SetMessageSink([this](const wxString&) { ++messages; });
    }
    ~Setting() { (void)!std::system(("rm -rf '" + dir + "'").c_str()); }
    wxInitializer wx;
    std::string dir;
    int messages = 0;
};

void CheckLoader(const uint8_t* data, size_t size, bool damaged, size_t records) {
    static Setting s;
    const std::string file = s.dir + "/mirel.ini";
    const std::vector<uint8_t> bytes(data, data + size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<std::string> before = Listing(s.dir);

    s.messages = 0;
    Project shown;
    shown.Load(Project::LoadMode::View);
    Check(shown.m_gloves.GetCount() == records);
    Check(s.messages == (damaged ? 1 : 0));
    Check(Listing(s.dir) == before && Read(file) == bytes);

    s.messages = 0;
    Project edited;
    edited.Load();
    Check(edited.m_gloves.GetCount() == records);
    Check(s.messages == (damaged ? 1 : 0));
    Check(Read(file) == bytes);
    const std::string copy = file + ".damaged";
    Check(damaged ? Read(copy) == bytes : Listing(s.dir) == before);
    unlink(copy.c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input on pages of its own that cannot be written.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t mapped = (size / page + 1) * page;
    void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    Check(map != MAP_FAILED);
    uint8_t* input = static_cast<uint8_t*>(map) + (mapped - size); // ends where the map ends
    if (size > 0)
        std::memcpy(input, data, size);
    mprotect(map, mapped, PROT_READ);

    const ParsedProject parsed = DecodeProject(input, size);
    const Walk walk = WalkRecords(input, size);
    Check(parsed.gloves.size() == walk.records);
    Check(size < 4 || parsed.gloves.size() <= (size - 4) / kRecordWithoutLabel);
    Check(parsed.damaged == (size != 0 && !walk.exact));

    const std::vector<uint8_t> again = EncodeProject(parsed.gloves);
    const ParsedProject reparsed = DecodeProject(again.data(), again.size());
    Check(!reparsed.damaged && reparsed.gloves.size() == parsed.gloves.size());
    for (size_t i = 0; i < parsed.gloves.size(); ++i)
        Check(reparsed.gloves[i].label == parsed.gloves[i].label &&
              reparsed.gloves[i].id == parsed.gloves[i].id &&
              std::memcmp(reparsed.gloves[i].fmin, parsed.gloves[i].fmin,
                          sizeof parsed.gloves[i].fmin) == 0 &&
              std::memcmp(reparsed.gloves[i].fmax, parsed.gloves[i].fmax,
                          sizeof parsed.gloves[i].fmax) == 0);

    CheckLoader(input, size, parsed.damaged, parsed.gloves.size());
    munmap(map, mapped);
    return 0;
}
