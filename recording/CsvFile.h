// The file a recording writes: whole lines in, and on a write failure (full disk, size limit,
// I/O error) the file is cut back to its last complete line, so that it stays valid CSV.
//
// A recording never overwrites a file: it is created new (O_EXCL), and while it is written it
// holds an advisory lock (flock) that tells every other recorder, of this program or another,
// that the file is in use.
#pragma once

#include <cstdint>
#include <string>

namespace rec {

enum class CreateMode {
    New,      // the path must not exist
    NextFree, // the path, or the first free of NAME-2.csv, NAME-3.csv, ... beside it
    Replace,  // an existing file is removed first, unless a recording holds it
};

// True when a recording (of any process) is being written into `path` now.
bool RecordingInUse(const std::string& path);

class CsvFile {
public:
    CsvFile() = default;
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;
    ~CsvFile();

    // Creates the file as `mode` says and locks it. On failure `error` says why. Path() is the
    // name actually used.
    bool Create(const std::string& path, CreateMode mode, std::string* error);
    // Writes `text`, which ends with a line end, in full. On failure the file keeps the lines
    // written before, `error` says why and the file accepts nothing more.
    bool Write(const std::string& text, std::string* error);
    // Closes it; false (with `error`) when the last data did not reach the disk.
    bool Close(std::string* error);
    uint64_t Bytes() const { return m_bytes; }
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

private:
    int m_fd = -1;
    uint64_t m_bytes = 0; // ends at a line end
    std::string m_path;
};

} // namespace rec
