// Where the program keeps its files: $WINDIR when set, else $XDG_CONFIG_HOME/velmara
// (default ~/.config/velmara). Created when first needed. Always an absolute path: a relative
// WINDIR is taken from the working directory (the settings library would otherwise put the ini
// files under the home directory), and a relative XDG_CONFIG_HOME is ignored as that variable's
// convention says.
#pragma once

#include <string>

// Empty string when the directory cannot be determined or created.
std::string WindowsDirectory();
// WindowsDirectory() + "/mirel.ini".
std::string ProjectFilePath();
// Writes a relative WINDIR back as the absolute path it means now, so that the whole run (and
// any program it starts) uses the folder of the start-up directory. Call first thing in main,
// before any thread.
void PinWindowsDirectory();
