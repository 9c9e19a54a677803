// Paths by name, through std::filesystem, for the project file, the port links and the
// devices: none of them throws, each says what it found or that it found nothing.
#pragma once

#include <string>

// `path` with every symbolic link resolved; empty when it, or what it leads to, is not there.
std::string ResolvedPath(const std::string& path);
// What the symbolic link `path` says (not resolved further); empty when it is no link.
std::string LinkTarget(const std::string& path);
// The folder `path` is in: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);
// Makes `dir` and the folders above it that are missing. True when it is a folder now;
// otherwise `why` (when given) says what went wrong.
bool MakeFolders(const std::string& dir, std::string* why = nullptr);
