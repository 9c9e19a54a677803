/*
 * Formats a failed toolkit assertion as one line and writes it to a stream held in an atomic
 * pointer, which LogAssertions sets before it installs the handler.
 */
#include "AssertLog.h"

#include <atomic>

namespace {
std::atomic<std::FILE*> g_out{stderr};

void WriteAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                 const wxString& msg) {
    const wxString text = AssertLogLine(file, line, func, cond, msg) + "\n";
    // Any thread may assert: one write per line keeps lines whole.
    std::fputs(text.utf8_str().data(), g_out.load());
    std::fflush(g_out.load());
}
} // namespace

wxString AssertLogLine(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg) {
    wxString text = wxString::Format("velmara: toolkit assertion failed at %s:%d", file, line);
    // With func "f", cond "x > 0" and an empty msg the line ends in " in f: x > 0".
    if (!func.empty())
        text += " in " + func;
    text += ": " + cond;
    if (!msg.empty())
        text += " (" + msg + ")";
    return text;
}

wxAssertHandler_t LogAssertions(std::FILE* out) {
    g_out = out;
    return wxSetAssertHandler(WriteAssert);
}
