// A private directory for one test, removed with everything in it when the test ends.
#pragma once

#include <string>

class ScratchDir {
public:
    // Made under $TMPDIR (or /tmp) as "<prefix>-XXXXXX"; throws std::runtime_error on failure.
    explicit ScratchDir(const std::string& prefix = "velmara-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
