// The file-system side of the project file: reading it without trusting what sits at its name,
// replacing it only by a complete new file, and the lock that keeps two program instances from
// writing it in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// No real project comes near this (a glove record is about 60 bytes); anything larger is not a
// project file and is not read into memory.
constexpr size_t kMaxProjectFileBytes = 16u << 20;

struct FileRead {
    enum Status { Ok, Missing, Failed } status = Missing;
    std::vector<uint8_t> bytes;
    std::string reason; // why it failed, for the operator
};

// Reads a regular file of at most kMaxProjectFileBytes. Never blocks on a FIFO or device and
// never reads more than the size the file had when opened.
FileRead ReadRegularFile(const std::string& path);

// Replaces the file at `path` (when `path` is a symbolic link, the file it leads to) with
// `bytes`: a complete new file is written, flushed and renamed over it, and it keeps the old
// file's permission bits (0644 for a new file). On failure the old file is untouched and
// `reason` says why.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);

// Writes `bytes` under the first free name of path.damaged, path.damaged.1, ...; returns that
// name, or an empty string (with `reason`) when no copy could be written.
std::string KeepDamagedCopy(const std::string& path, const std::vector<uint8_t>& bytes,
                            std::string& reason);

// Removes the temporaries a save killed half-way left beside `path` (its name and six letters
// or digits). Call only while holding the project lock.
void RemoveStaleTemporaries(const std::string& path);

// An advisory lock on "<path>.lock", held from a successful Acquire until destruction.
class ProjectLock {
public:
    ProjectLock() = default;
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;
    enum Result { Acquired, HeldElsewhere, NoLockFile };
    // HeldElsewhere when another open of the lock file (another instance) holds it.
    Result Acquire(const std::string& path);

private:
    int m_fd = -1;
};
