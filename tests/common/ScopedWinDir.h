// WINDIR pointed at a fresh directory for as long as the object lives: the project file, the
// ports folder and the settings of the code under test land there and go with it. The value
// WINDIR had before comes back afterwards, so one may be made inside another's life.
#pragma once

#include "ScratchDir.h"

#include <optional>
#include <string>

class ScopedWinDir {
public:
    explicit ScopedWinDir(const std::string& prefix = "velmara-windir");
    ~ScopedWinDir();
    ScopedWinDir(const ScopedWinDir&) = delete;
    ScopedWinDir& operator=(const ScopedWinDir&) = delete;

    const std::string& Dir() const { return m_dir.Path(); }
    std::string File(const std::string& name = "mirel.ini") const { return m_dir.File(name); }
    std::string ProjectFile() const { return File("mirel.ini"); }

private:
    ScratchDir m_dir;
    std::optional<std::string> m_before;
};
