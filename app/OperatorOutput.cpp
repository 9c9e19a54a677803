#include "OperatorOutput.h"

#include "Messages.h"
#include "ProgramLog.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

namespace {
bool g_toLog = false; // GUI thread

std::string Line(wxLogLevel level, const wxString& text) {
    const char* kind = level <= wxLOG_Error ? "Error: " : level == wxLOG_Warning ? "Warning: " : "";
    return kind + text.utf8_string();
}

// The library's log, once installed never replaced (a replaced target shows what it holds).
// In boxes of wx's own making, since a native box runs a loop of the desktop toolkit's that the
// program cannot end, so a signal would wait for its OK; or, when nobody is there, into the
// program log.
class OperatorLog : public wxLogGui {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override {
        if (!g_toLog) {
            wxLogGui::DoLogRecord(level, text, info);
        } else if (level <= wxLOG_Info) {
            LogLine(Line(level, text));
        }
    }

private:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title,
                                int style) override {
        if (g_toLog)
            LogLine(message.utf8_string());
        else
            wxGenericMessageDialog(nullptr, WrapMessage(message), title, style).ShowModal();
    }
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& severities,
                                   const wxArrayLong& WXUNUSED(times), const wxString& title,
                                   int style) override {
        wxString all;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (g_toLog)
                LogLine(Line(severities[i], messages[i]));
            all += (i ? "\n" : "") + messages[i];
        }
        if (!g_toLog)
            wxGenericMessageDialog(nullptr, WrapMessage(all), title, style).ShowModal();
    }
};

// One line of `text` (no line end in it) into `out`, broken as WrapMessage says.
void WrapLine(const wxString& line, std::size_t width, wxString& out) {
    wxString current;
    std::size_t at = 0;
    while (at <= line.length()) {
        std::size_t end = line.find(' ', at);
        if (end == wxString::npos)
            end = line.length();
        wxString word = line.Mid(at, end - at);
        at = end + 1;
        if (!current.empty() && current.length() + 1 + word.length() > width) {
            out += current + "\n";
            current.clear();
        }
        while (word.length() > width) { // a path: after its last '/' that fits, else anywhere
            std::size_t cut = word.Left(width).find_last_of('/');
            cut = cut == wxString::npos || cut == 0 ? width : cut + 1;
            out += word.Left(cut) + "\n"; // `current` was flushed above: the word is too long
            word = word.Mid(cut);
        }
        current += (current.empty() ? "" : " ") + word;
    }
    out += current;
}

void InstallOnce() {
    static bool installed = false;
    if (!installed)
        delete wxLog::SetActiveTarget(new OperatorLog);
    installed = true;
}
} // namespace

void ShowMessagesInBoxes() {
    InstallOnce();
    g_toLog = false;
    SetMessageSink([](const wxString& text) {
        wxGenericMessageDialog(nullptr, WrapMessage(text), "Message", wxOK | wxCENTRE).ShowModal();
    });
}

void SendMessagesToLog() {
    InstallOnce();
    g_toLog = true;
    if (wxLog* log = wxLog::GetActiveTarget())
        log->Flush(); // what was waiting for a box goes to the log now
    SetMessageSink([](const wxString& text) { LogLine("Message: " + text.utf8_string()); });
}

wxString WrapMessage(const wxString& text, std::size_t width) {
    wxString out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find('\n', at);
        WrapLine(text.Mid(at, end == wxString::npos ? wxString::npos : end - at), width, out);
        if (end == wxString::npos)
            return out;
        out += "\n";
        at = end + 1;
    }
}
