// Where the program keeps its files: $WINDIR when set, else $XDG_CONFIG_HOME/velmara
// (default ~/.config/velmara). Created when first needed.
#pragma once

#include <string>

// Empty string when the directory cannot be determined or created.
std::string WindowsDirectory();
// WindowsDirectory() + "/mirel.ini".
std::string ProjectFilePath();
