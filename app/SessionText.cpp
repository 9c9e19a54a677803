/*
 * Builds the recording, replay and report texts from plain numbers and status structures, keeping
 * no state. Small helpers format times, counts and sizes; the functions ending in Forms combine
 * them into lists ordered from longest to shortest, the order the status bar's layout relies on.
 * An empty list hides the field.
 */
#include "SessionText.h"

namespace {
// Hours appear on request or from 3600 seconds on: 65 gives "1:05", or "0:01:05" with `hours`, and
// 3725 gives "1:02:05" either way.
wxString Clock(int64_t seconds, bool hours) {
    if (hours || seconds >= 3600)
        return wxString::Format("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                                static_cast<long long>(seconds / 60 % 60),
                                static_cast<long long>(seconds % 60));
    return wxString::Format("%lld:%02lld", static_cast<long long>(seconds / 60),
                            static_cast<long long>(seconds % 60));
}

wxString Grouped(uint64_t n) {
    wxString digits = wxString::Format("%llu", static_cast<unsigned long long>(n));
    // Working from the right keeps the remaining positions valid after each insertion: 1234567
    // becomes 1234,567 at 4, then 1,234,567 at 1. Three digits or fewer get no comma.
    for (int at = static_cast<int>(digits.length()) - 3; at > 0; at -= 3)
        digits.insert(at, ",");
    return digits;
}

// Units are decimal. Kilobytes round up, so a single byte shows as 1 kB and 999,001 bytes as 1000
// kB; megabytes are cut to one decimal, so 3,970,000 bytes show as 3.9 MB.
wxString Size(uint64_t bytes) {
    if (bytes < 1000 * 1000)
        return wxString::Format("%llu kB", static_cast<unsigned long long>((bytes + 999) / 1000));
    return wxString::Format("%llu.%llu MB", static_cast<unsigned long long>(bytes / 1000000),
                            static_cast<unsigned long long>(bytes / 100000 % 10));
}
} // namespace

wxString DefaultRecordingName(const wxDateTime& when) {
    return when.Format("velmara-%Y%m%d-%H%M%S.csv");
}

wxString RecordingStatusText(const rec::RecorderStatus& s) {
    if (s.failed)
        return "Recording failed";
    wxString text =
        wxString::Format("Recording %s, %s rows, %s", Clock(s.durationNs / 1000000000, true),
                         Grouped(s.rows), Size(s.bytes));
    if (s.markers > 0)
        text += wxString::Format(s.markers == 1 ? ", %d marker" : ", %d markers", s.markers);
    return text;
}

// The position rounds down and the duration up: 12.9 s of 89.5 s reads "0:12 of 1:30".
wxString ReplayPosition(int64_t positionUs, int64_t durationUs) {
    return wxString::Format("%s of %s", Clock(positionUs / 1000000, false),
                            Clock((durationUs + 999999) / 1000000, false));
}

wxString ReplayStatusText(int64_t positionUs, int64_t durationUs, double speed, bool playing,
                          bool finished) {
    wxString text = "Replay " + ReplayPosition(positionUs, durationUs);
    // The end is tested before the pause, so a finished replay reads "ended" whatever `playing`
    // says. A speed of zero or less means no pacing.
    if (finished)
        return text + ", ended";
    if (!playing)
        return text + ", paused";
    if (speed <= 0)
        return text + " as fast as possible";
    return text + wxString::Format(" at %gx", speed);
}

std::vector<wxString> RecordingStatusForms(const rec::RecorderStatus& s) {
    const wxString sep = wxString::FromUTF8(" \xC2\xB7 ");
    if (s.failed)
        return {"Recording failed", "REC failed"};
    const wxString clock = Clock(s.durationNs / 1000000000, true);
    const wxString markers =
        s.markers > 0
            ? sep + wxString::Format(s.markers == 1 ? "%d marker" : "%d markers", s.markers)
            : wxString();
    if (s.running)
        return {"REC " + clock + sep + Grouped(s.rows) + " rows" + sep + Size(s.bytes) + markers,
                "REC " + clock + markers, "REC " + clock};
    // Neither failed nor running, with no bytes written: there is nothing to report, and the empty
    // list hides the field.
    if (s.bytes == 0)
        return {};
    return {"Recording stopped at " + clock + sep + Grouped(s.rows) + " rows" + sep +
                Size(s.bytes) + markers,
            "REC stopped at " + clock, "REC stopped"};
}

// A negative `recordingSeconds` means no recording; 0 already shows the sign with "0:00:00".
wxString WindowTitle(const wxString& base, int64_t recordingSeconds, bool unsaved) {
    wxString title = base;
    if (recordingSeconds >= 0)
        title = wxString::FromUTF8("\xE2\x97\x8F REC ") + Clock(recordingSeconds, true) +
                wxString::FromUTF8(" \xE2\x80\x93 ") + title;
    if (unsaved)
        title += " *";
    return title;
}

std::vector<wxString> ReplayStatusForms(const wxString& file, int64_t positionUs,
                                        int64_t durationUs, double speed, bool playing,
                                        bool finished) {
    const wxString middle = ReplayStatusText(positionUs, durationUs, speed, playing, finished);
    const wxString where =
        Clock(positionUs / 1000000, false) + "/" + Clock((durationUs + 999999) / 1000000, false);
    const wxString shortest = finished  ? wxString("Replay ended")
                              : playing ? "Replay " + where
                                        : "Paused " + where;
    // Mid(7) drops the leading "Replay " of ReplayStatusText, seven characters with the space, so
    // the two must change together.
    return {"Replay of " + file + ": " + middle.Mid(7), middle, shortest};
}

std::vector<wxString> ReportedForms(const std::vector<wxString>& forms,
                                    const report::WriteResult& written) {
    const wxString sep = wxString::FromUTF8(" \xC2\xB7 ");
    // Indexed by the verdict's numeric value, so the order here must follow the enumeration's. The
    // verdict is read only when the report was written.
    const char* verdicts[] = {"Report: complete", "Report: gaps", "Report: losses above threshold"};
    const wxString lead =
        written.ok ? wxString(verdicts[static_cast<int>(written.verdict)]) : "Report not written";
    std::vector<wxString> out;
    for (const wxString& form : forms)
        out.push_back(lead + sep + form);
    // Added last because the layout takes the last form as the shortest; with no `forms` it is the
    // only one.
    out.push_back(lead);
    return out;
}

wxString ReportTip(const report::WriteResult& written) {
    if (!written.ok)
        return "The report could not be written: " + wxString::FromUTF8(written.error);
    return wxString::FromUTF8(written.verdictLine) + "\nClick to open " +
           wxString::FromUTF8(written.htmlPath);
}
