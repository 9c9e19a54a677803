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
// In boxes of wx's own making, since a native box runs a loop of the toolkit's that the program
// cannot end, so a signal would wait for its OK; or, when nobody is there, into the program log.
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
            wxGenericMessageDialog(nullptr, message, title, style).ShowModal();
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
            wxGenericMessageDialog(nullptr, all, title, style).ShowModal();
    }
};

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
        wxGenericMessageDialog(nullptr, text, "Message", wxOK | wxCENTRE).ShowModal();
    });
}

void SendMessagesToLog() {
    InstallOnce();
    g_toLog = true;
    if (wxLog* log = wxLog::GetActiveTarget())
        log->Flush(); // what was waiting for a box goes to the log now
    SetMessageSink([](const wxString& text) { LogLine("Message: " + text.utf8_string()); });
}
