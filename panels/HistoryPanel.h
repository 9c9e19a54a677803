// History pane: the selected glove's recent finger flexion, roll and pitch and acceleration as
// strip charts, with a choice of time window and a pause to inspect them.
#pragma once

#include <wx/panel.h>

class HistoryCanvas;
class wxChoice;
class wxToggleButton;

namespace history {
class TraceHistory;
}

class HistoryPanel : public wxPanel {
public:
    HistoryPanel(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Shows `trace` (not owned; null for none), its fingers named for a hand of `handType`.
    void ShowTrace(const history::TraceHistory* trace, int handType);
    const history::TraceHistory* Trace() const;
    // Asks for a repaint when the charts can move; cheap to call at every new sample.
    void RefreshDisplay();

    // The windows to choose from, in seconds; the default is 10.
    static constexpr int kWindows[] = {2, 5, 10, 30, 60};
    void SelectWindow(int index);
    void TogglePause();

    HistoryCanvas* Canvas() const { return m_canvas; }
    wxChoice* WindowChoice() const { return m_window; }
    wxToggleButton* PauseButton() const { return m_pause; }
    wxToggleButton* FitButton() const { return m_fit; }

private:
    void OnCharHook(wxKeyEvent& event);

    HistoryCanvas* m_canvas = nullptr;
    wxChoice* m_window = nullptr;
    wxToggleButton* m_pause = nullptr;
    wxToggleButton* m_fit = nullptr; // the value scales fitted to what the charts show
};
