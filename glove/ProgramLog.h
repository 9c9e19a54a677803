// The program's log: velmara.log in the program's directory, one time-stamped line per entry,
// each also written to the standard error. It takes what must never wait for a person in a box
// (the messages of an unattended run) and what an operator may want to look up afterwards (a
// remote-control sender that was turned away).
#pragma once

#include <string>

// Any thread. Writes "<UTC time> <text>" to the log and "velmara: <text>" to the standard error
// (a text of several lines gives several lines). The log is kept to about a megabyte: a full one
// becomes velmara.log.1 and a new one starts.
void LogLine(const std::string& text);
// WindowsDirectory() + "/velmara.log"; empty when there is no such directory.
std::string ProgramLogPath();
