// The window's size, position and pane layout, kept across runs in layout.ini beside the
// project file. Nothing stored means the built-in layout stays as it is.
#pragma once

#include <string>

class wxAuiManager;
class wxFrame;

// WindowsDirectory() + "/layout.ini"; empty when there is no such directory.
std::string LayoutFilePath();

// Applies a stored layout to `frame` and its panes; false (and nothing changed) when none is
// stored or it does not fit: a size below the minimum, or a position on no display.
bool RestoreLayout(wxFrame& frame, wxAuiManager& panes);
// Stores the frame's current size, position and pane layout; false when it could not.
bool SaveLayout(wxFrame& frame, wxAuiManager& panes);
