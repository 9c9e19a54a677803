// Where operator messages and the library's log messages go. An ordinary run shows them in
// boxes that wx draws itself, not the desktop's native ones, so that the program can close them
// (a termination signal never waits for an OK); an unattended run, and any run that is ending,
// writes them to the standard error and the program log instead, and never waits for anybody.
#pragma once

#include <wx/string.h>

#include <cstddef>

// GUI thread, first thing at start-up (before the command line is parsed, whose notice it
// takes): messages in boxes until told otherwise.
void ShowMessagesInBoxes();
// GUI thread; for the rest of the run.
void SendMessagesToLog();
// `text` broken into lines of at most `width` characters, at spaces, and a longer word (a
// path) after a '/' or else where it must: wx's own box does not wrap, and its lines must fit
// the screen.
wxString WrapMessage(const wxString& text, std::size_t width = 72);
