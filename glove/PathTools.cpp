/*
 * The functions that touch the disk use the error_code overloads, so a failed lookup comes back as
 * an empty string or false instead of a filesystem_error. FolderOf works on the text alone and
 * looks nothing up.
 */
#include "PathTools.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? std::string() : resolved.string();
}

std::string LinkTarget(const std::string& path) {
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    return error ? std::string() : target.string();
}

std::string FolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool MakeFolders(const std::string& dir, std::string* why) {
    std::error_code error;
    fs::create_directories(dir, error);
    // create_directories also returns false when the folder was already there, so its result is
    // ignored and is_directory decides.
    if (!error && fs::is_directory(dir, error))
        return true;
    if (why)
        *why = error ? error.message() : "not a folder";
    return false;
}
