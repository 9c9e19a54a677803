/*
 * Saves a piece of process-wide state on construction and puts it back on destruction, so nested
 * objects have to end in reverse order of creation. Neither class locks anything.
 */
#include "ScopedEnv.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

ScopedEnv::ScopedEnv(const std::string& name, const char* value) : m_name(name) {
    // Copied before the change, because setenv and unsetenv may invalidate the pointer getenv
    // returned. A variable set to "" still counts as present and comes back as "".
    if (const char* before = std::getenv(name.c_str()))
        m_before = before;
    if (value)
        ::setenv(name.c_str(), value, 1);
    else
        ::unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (m_before)
        ::setenv(m_name.c_str(), m_before->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& dir) : m_before(Current()) {
    if (::chdir(dir.c_str()) != 0)
        throw std::runtime_error("cannot enter " + dir);
}

ScopedWorkingDir::~ScopedWorkingDir() {
    if (::chdir(m_before.c_str()) != 0)
        std::abort(); // every later test would run in the wrong place
}

std::string ScopedWorkingDir::Current() {
    // With a null buffer getcwd allocates one of the needed size, which the caller has to free.
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        throw std::runtime_error("no working directory");
    const std::string path(cwd);
    std::free(cwd);
    return path;
}
