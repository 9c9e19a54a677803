// The streaming and remote-control settings, kept between runs in a file of their own in the
// program's directory.
#pragma once

#include "OscStreamer.h"

#include <string>

struct OscSettings {
    bool streaming = false;
    StreamSettings stream;
    bool control = false; // off unless the operator switches it on
    std::string controlAddress = "127.0.0.1";
    int controlPort = 9001;
    // Numeric addresses of other machines whose commands are obeyed, separated by commas;
    // empty: this machine's own only.
    std::string controlAllowed;
};

// WindowsDirectory() + "/streaming.ini"; empty when there is no such directory.
std::string OscSettingsPath();
// Fields missing from the file or not valid keep their defaults.
OscSettings LoadOscSettings(const std::string& path);
bool SaveOscSettings(const std::string& path, const OscSettings& settings);
