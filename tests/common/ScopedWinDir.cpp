/*
 * Redirects WINDIR to its own scratch directory; the destructor restores the variable first, and
 * the directory goes afterwards with m_dir.
 */
#include "ScopedWinDir.h"

#include <cstdlib>

ScopedWinDir::ScopedWinDir(const std::string& prefix) : m_dir(prefix) {
    if (const char* before = std::getenv("WINDIR"))
        m_before = before;
    ::setenv("WINDIR", m_dir.Path().c_str(), 1);
}

ScopedWinDir::~ScopedWinDir() {
    if (m_before)
        ::setenv("WINDIR", m_before->c_str(), 1);
    else
        ::unsetenv("WINDIR");
}
