// What a failed toolkit assertion does in the program: a line on the standard error, never a
// modal dialog over windows that sample and record.
#pragma once

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>

// The line written for one failed assertion.
wxString AssertLogLine(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg);
// From now on every failed assertion writes its line to `out` and the program goes on.
// Returns the handler it replaced.
wxAssertHandler_t LogAssertions(std::FILE* out = stderr);
