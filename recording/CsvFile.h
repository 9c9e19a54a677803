// The file a recording writes: whole lines in, and on a write failure (full disk, size limit,
// I/O error) the file is cut back to its last complete line, so that it stays valid CSV.
#pragma once

#include <cstdint>
#include <string>

namespace rec {

class CsvFile {
public:
    CsvFile() = default;
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;
    ~CsvFile();

    // Creates or empties the file. On failure `error` says why.
    bool Open(const std::string& path, std::string* error);
    // Writes `text`, which ends with a line end, in full. On failure the file keeps the lines
    // written before, `error` says why and the file accepts nothing more.
    bool Write(const std::string& text, std::string* error);
    // Closes it; false (with `error`) when the last data did not reach the disk.
    bool Close(std::string* error);
    uint64_t Bytes() const { return m_bytes; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    uint64_t m_bytes = 0; // ends at a line end
    std::string m_path;
};

} // namespace rec
