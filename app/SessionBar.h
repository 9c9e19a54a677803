// The main window's status bar: five fields (the shown glove, how many sample, streaming and
// remote control, the replay, the recording) laid out so that what matters fits at 800 pixels.
// Each field is given its text in forms from the longest to the shortest; the bar shows the
// longest that fits, the whole text in the field's tooltip. A running recording's field starts
// with a red dot.
#pragma once

#include "StatusLayout.h"

#include <wx/statusbr.h>

#include <vector>

class wxFrame;

class SessionBar : public wxStatusBar {
public:
    enum Field {
        kGlove = kGloveField,
        kCount = kCountField,
        kSigns = kSignsField,
        kReplay = kReplayField,
        kRecording = kRecordingField,
        kFields = kSessionFields
    };

    explicit SessionBar(wxWindow* parent);

    // Field `field` offers `forms` (longest first; none hides the field) and `tip` under the
    // pointer (the longest form when empty). Unchanged texts repaint nothing.
    void SetForms(int field, const std::vector<wxString>& forms, const wxString& tip = wxString());
    // The field's longest form: everything it says, whatever shows.
    wxString FullText(int field) const;
    // The form that shows now; empty for a hidden field.
    wxString Shown(int field) const;
    // Where the field is on the bar; false while it is hidden.
    bool FieldRect(int field, wxRect& rect) const;
    wxString TipOf(int field) const;
    void SetRecordingDot(bool on);
    bool RecordingDot() const { return m_dot; }

protected:
    // `i` is the bar's own field number.
    void DrawFieldText(wxDC& dc, const wxRect& rect, int i, int textHeight) override;

private:
    void Relayout();
    void OnSize(wxSizeEvent& event);
    void OnMotion(wxMouseEvent& event);
    int DotSize() const;

    // GUI thread only.
    std::vector<wxString> m_forms[kFields];
    wxString m_tips[kFields];
    // The fields shown, in bar order: the bar has only these, so a hidden field takes no room
    // at all (a field of no width would be redrawn as a rectangle of negative width).
    std::vector<int> m_shown;
    std::vector<int> m_widths;
    bool m_dot = false;
    int m_tipField = -1;
};

// The frame's session bar, made when it has none yet.
SessionBar* SessionStatusBar(wxFrame* frame);
