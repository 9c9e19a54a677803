// An environment variable and the working directory changed for as long as the object lives,
// and put back as they were afterwards (for tests of relative settings folders).
#pragma once

#include <optional>
#include <string>

class ScopedEnv {
public:
    // `value` nullptr: the variable is removed.
    ScopedEnv(const std::string& name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_before;
};

class ScopedWorkingDir {
public:
    // Throws std::runtime_error when `dir` cannot be entered.
    explicit ScopedWorkingDir(const std::string& dir);
    ~ScopedWorkingDir();
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;
    // The working directory as the system names it (symbolic links resolved).
    static std::string Current();

private:
    std::string m_before;
};
