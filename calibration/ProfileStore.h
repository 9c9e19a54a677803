// The calibration profiles kept in the program's configuration folder: one file
// "<name>.profile" each in its "profiles" folder. Saves replace a file only by a complete new
// one; a file that does not read as a profile is listed with what is wrong with it and is never
// written over, renamed or removed by the program.
#pragma once

#include "Profile.h"

#include <string>
#include <vector>

namespace calib {

// A name a profile can have: 1 to 64 bytes of UTF-8 text without control characters, '/', '\'
// or ',' (so that --profile takes a list), not starting with '.' or a space, not ending with a
// space, and not "none" (what a recording says of a glove without a profile).
bool ValidProfileName(const std::string& name, std::string* why);

class ProfileStore {
public:
    // `dir` is made when the first profile is saved.
    explicit ProfileStore(std::string dir);
    // "<configuration folder>/profiles"; empty when there is no configuration folder.
    static std::string DefaultDir();

    struct Entry {
        std::string name;
        std::string path;
        bool damaged = false;
        std::string problem; // what is wrong with a damaged one
        Profile profile;     // a sound one's contents
    };
    // Every file that looks like a profile, damaged ones too, by name.
    std::vector<Entry> List() const;
    // Names of the sound ones, by name.
    std::vector<std::string> Names() const;

    bool Load(const std::string& name, Profile* out, std::string* error) const;
    // Writes `profile` under its name. An existing profile of that name is replaced only with
    // `replace`; a damaged file of that name never.
    bool Save(const Profile& profile, bool replace, std::string* error);
    bool Rename(const std::string& from, const std::string& to, std::string* error);
    bool Remove(const std::string& name, std::string* error);

    const std::string& Dir() const { return m_dir; }
    std::string PathOf(const std::string& name) const;

private:
    // Missing, sound (with its contents) or damaged (with the reason).
    enum class Found { Missing, Sound, Damaged };
    Found Read(const std::string& name, Profile* out, std::string* why) const;

    std::string m_dir;
};

} // namespace calib
