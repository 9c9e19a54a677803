/*
 * Keeps profiles as files in one folder and turns file states into messages for the operator. Read
 * sorts a file into missing, sound or damaged, and List, Load and Save act on that answer. Rename
 * and Remove go through Load first, so a file that does not parse stops them before the disk is
 * changed. No contents are cached: the folder is read again on each call, and the only state is
 * its path.
 */
#include "ProfileStore.h"

#include "FileStore.h"
#include "WindowsDir.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calib {

namespace {
constexpr char kSuffix[] = ".profile";
// The array's size counts the closing NUL, so 9 - 1 = 8 characters are compared and cut off.
constexpr std::size_t kSuffixLen = sizeof kSuffix - 1;
constexpr std::size_t kMaxName = 64;
// A profile is a few hundred bytes; anything much larger is not one and is not read whole.
constexpr std::size_t kMaxBytes = 64 * 1024;

// Changes ASCII letters only; the bytes of multi-byte UTF-8 characters pass through as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

bool ValidProfileName(const std::string& name, std::string* why) {
    const auto no = [why](const char* reason) {
        *why = reason;
        return false;
    };
    // Must stay ahead of the front() and back() tests below, which are undefined on an empty
    // string.
    if (name.empty())
        return no("a profile needs a name");
    if (name.size() > kMaxName)
        return no("a profile's name has at most 64 characters");
    if (name.find_first_of("/\\,") != std::string::npos)
        return no("a profile's name cannot hold / \\ or ,");
    if (name.front() == '.' || name.front() == ' ' || name.back() == ' ')
        return no("a profile's name cannot start with . or a space, nor end with a space");
    if (name.find('\t') != std::string::npos || !CleanText(name))
        return no("a profile's name is text without control characters");
    // Compared without case, so "None" and "NONE" are refused too.
    if (Lower(name) == "none")
        return no("\"none\" is what a recording says of a glove without a profile");
    return true;
}

ProfileStore::ProfileStore(std::string dir) : m_dir(std::move(dir)) {}

std::string ProfileStore::DefaultDir() {
    const std::string config = WindowsDirectory();
    // An empty result stays empty instead of becoming "/profiles" at the root of the file system;
    // List and Save both test for an empty folder.
    return config.empty() ? std::string() : config + "/profiles";
}

std::string ProfileStore::PathOf(const std::string& name) const {
    return m_dir + "/" + name + kSuffix;
}

// `out` is written only for Sound and `why` only for Damaged. The reasons are sentence fragments,
// because Load and Save put "The profile file <path>" in front of them.
ProfileStore::Found ProfileStore::Read(const std::string& name, Profile* out,
                                       std::string* why) const {
    const FileRead file = ReadRegularFile(PathOf(name));
    if (file.status == FileRead::Missing)
        return Found::Missing;
    if (file.status == FileRead::Failed) {
        *why = "cannot be read: " + file.reason;
        return Found::Damaged;
    }
    if (file.bytes.size() > kMaxBytes) {
        *why = "is too large for a profile (" + std::to_string(file.bytes.size()) + " bytes)";
        return Found::Damaged;
    }
    std::string error;
    // Checked after the file was found: a bad name without a file is Missing, while a file someone
    // put there under such a name shows up in List as damaged, with the reason.
    if (!ValidProfileName(name, &error)) {
        *why = "has a name no profile can have (" + error + ")";
        return Found::Damaged;
    }
    // Parsed into a local profile, so a failure halfway leaves the caller's `out` untouched.
    Profile p;
    p.name = name;
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()),
                                file.bytes.size());
    if (!ParseProfile(text, &p, &error)) {
        *why = "is damaged, " + error;
        return Found::Damaged;
    }
    *out = p;
    return Found::Sound;
}

std::vector<ProfileStore::Entry> ProfileStore::List() const {
    std::vector<Entry> out;
    // A folder that is not there yet is no error: the list is just empty.
    DIR* d = m_dir.empty() ? nullptr : ::opendir(m_dir.c_str());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        const std::string file = e->d_name;
        // The length test comes first so that the subtraction cannot wrap below zero, and it drops
        // a bare ".profile". "left.profile" has 12 characters, so 12 - 8 = 4 remain as the name
        // "left".
        if (file.size() <= kSuffixLen || file[0] == '.' ||
            file.compare(file.size() - kSuffixLen, kSuffixLen, kSuffix) != 0)
            continue;
        Entry entry;
        entry.name = file.substr(0, file.size() - kSuffixLen);
        entry.path = PathOf(entry.name);
        entry.damaged = Read(entry.name, &entry.profile, &entry.problem) != Found::Sound;
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    // readdir gives no useful order. Names sort without regard to ASCII case, and the exact bytes
    // break ties, so "Anna" and "anna" keep a fixed order.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        const std::string la = Lower(a.name), lb = Lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    return out;
}

std::vector<std::string> ProfileStore::Names() const {
    std::vector<std::string> out;
    for (const Entry& e : List())
        if (!e.damaged)
            out.push_back(e.name);
    return out;
}

bool ProfileStore::Load(const std::string& name, Profile* out, std::string* error) const {
    std::string why;
    switch (Read(name, out, &why)) {
    case Found::Sound:
        return true;
    case Found::Missing:
        *error = "There is no profile \"" + name + "\".";
        return false;
    case Found::Damaged:
        break;
    }
    *error = "The profile file " + PathOf(name) + " " + why + ". It is left as it is.";
    return false;
}

// All the checks run before the disk is touched, so a refused save leaves the folder and an
// existing profile as they were.
bool ProfileStore::Save(const Profile& profile, bool replace, std::string* error) {
    std::string why;
    if (!ValidProfileName(profile.name, &why)) {
        *error = why + ".";
        return false;
    }
    if (m_dir.empty()) {
        *error = "There is no configuration folder to keep profiles in.";
        return false;
    }
    const std::string text = FormatProfile(profile);
    Profile back;
    // Reads back the very text about to be written: a profile that Read would later call damaged
    // is refused here, while the old file still exists.
    if (!ParseProfile(text, &back, &why)) {
        *error = "The profile \"" + profile.name + "\" holds values no profile can hold (" + why +
                 "); nothing was saved.";
        return false;
    }
    Profile old;
    // Only the state matters here; `old` is just the place Read needs for the contents. Damaged is
    // refused even with `replace`.
    switch (Read(profile.name, &old, &why)) {
    case Found::Damaged:
        *error = "The profile file " + PathOf(profile.name) + " " + why +
                 ". It is left as it is; move it away to save under this name.";
        return false;
    case Found::Sound:
        if (!replace) {
            *error = "There is a profile \"" + profile.name + "\" already.";
            return false;
        }
        break;
    case Found::Missing:
        break;
    }
    // EEXIST is the usual case after the first save. mkdir makes the last folder only, so its
    // parent has to exist.
    if (::mkdir(m_dir.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = "Cannot make the folder " + m_dir + ": " + std::strerror(errno) + ".";
        return false;
    }
    if (!ReplaceFile(PathOf(profile.name), std::vector<uint8_t>(text.begin(), text.end()), why)) {
        *error = "Cannot save the profile \"" + profile.name + "\": " + why + ".";
        return false;
    }
    return true;
}

bool ProfileStore::Rename(const std::string& from, const std::string& to, std::string* error) {
    Profile p;
    // Loading first refuses a missing or damaged source with Load's own message.
    if (!Load(from, &p, error))
        return false;
    std::string why;
    if (!ValidProfileName(to, &why)) {
        *error = why + ".";
        return false;
    }
    // Needed because RENAME_NOREPLACE would find the profile's own file at the target and report
    // it as taken. Coming after Load, it still fails for a profile that does not exist.
    if (to == from)
        return true;
    const std::string target = PathOf(to);
    // Never over another file: the new name is taken only while it is free.
    if (::renameat2(AT_FDCWD, PathOf(from).c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
        0) {
        // Kept at once, since building the message can change errno.
        const int err = errno;
        *error = err == EEXIST
                     ? "There is a profile \"" + to + "\" already."
                     : "Cannot rename the profile \"" + from + "\": " + std::strerror(err) + ".";
        return false;
    }
    return true;
}

bool ProfileStore::Remove(const std::string& name, std::string* error) {
    Profile p;
    // The contents are not used; loading is what keeps a damaged file from being deleted.
    if (!Load(name, &p, error))
        return false;
    if (::unlink(PathOf(name).c_str()) != 0) {
        *error = "Cannot delete the profile \"" + name + "\": " + std::strerror(errno) + ".";
        return false;
    }
    return true;
}

} // namespace calib
