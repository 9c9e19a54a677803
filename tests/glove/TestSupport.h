// Shared fixtures for the glove tests: a message recorder and file helpers (the private WINDIR
// is the shared ScopedWinDir).
#pragma once

#include "Messages.h"
#include "ScopedWinDir.h"

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Collects messages while it lives and then puts back the sink it found. Nested recorders must
// therefore end in reverse order of creation, as scopes do by themselves.
class MessageRecorder {
public:
    MessageRecorder() {
        // The sink holds `this`, so the recorder must stay at the same address while it is
        // installed.
        m_old = SetMessageSink([this](const wxString& t) { messages.push_back(t); });
    }
    ~MessageRecorder() { SetMessageSink(m_old); }
    std::vector<wxString> messages;

private:
    MessageSink m_old;
};

// A file that cannot be opened gives an empty vector, just like an empty file.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The names in `dir` (without "." and ".."), sorted.
inline std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    // If the directory cannot be opened, the loop is skipped and the result is empty.
    while (d) {
        const dirent* entry = readdir(d);
        if (!entry)
            break;
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
    }
    if (d)
        closedir(d);
    // readdir promises no order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}
