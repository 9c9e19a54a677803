// Centre pane: the flexion of the selected glove's five fingers as bars with captions and
// numbers, scaled to the client area.
#pragma once

#include "DrawTextInBox.h"
#include "LiveCanvas.h"
#include "StaleMark.h"

#include <wx/dc.h>
#include <wx/panel.h>

class Project;
struct GloveValues;

// The learnt-range brackets: cyan, unlike anything else on the panel.
extern const wxColour kRangeColour;

class FingerPanel : public wxPanel {
public:
    // The window is always named "addutentedlg"; `name` is accepted for the usual signature.
    FingerPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name = "addutentedlg");
    ~FingerPanel() override;

    // Repaints what the newest sample changes when a glove is selected; with none the picture
    // cannot change.
    void RefreshDisplay();
    // True from a RefreshDisplay that asked for a repaint until the next paint.
    bool AwaitingPaint() const { return m_awaitingPaint; }

    // One paint's work on `target`: the picture of a w x h client area, kept off-screen and
    // brought up to the newest sample, copied in one Blit. Nothing is drawn for an empty area.
    void PaintBuffered(wxDC& target, int w, int h);
    // The whole picture for a w x h client area, drawn directly on `dc`.
    void Draw(wxDC& dc, int w, int h);

    // What the frame says about the glove shown: its header and why the values are old.
    // Repaints only when it changes. GUI thread only.
    void SetStatus(const display::ShownStatus& status);
    const display::ShownStatus& Status() const { return m_status; }

    // The frame's project; set by the frame before the first paint, not owned.
    Project* m_project = nullptr;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    // What a w x h picture shows now: the static layer and the moving parts over it.
    LiveScene SceneNow(int w, int h);

    // GUI thread only, like the paint that reads it.
    display::ShownStatus m_status;
    TextFits m_fits;
    LiveCanvas m_canvas;
    bool m_awaitingPaint = false;

    wxDECLARE_EVENT_TABLE();
};
