#include "ScratchDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

ScratchDir::ScratchDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a scratch directory " + tmpl + ": " +
                                 std::strerror(errno));
    m_path = tmpl;
}

ScratchDir::~ScratchDir() {
    // No shell: the path may hold any character. Errors are ignored, a destructor cannot report.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
