// Centre pane: the flexion of the selected glove's five fingers as bars with captions and
// numbers, scaled to the client area.
#pragma once

#include "DataGlove.h"
#include "DrawTextInBox.h"
#include "LiveCanvas.h"
#include "PoseCalibration.h"
#include "StaleMark.h"

#include <wx/dc.h>
#include <wx/panel.h>

#include <functional>

class Project;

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

    // Where the selected glove's pose calibration comes from, for the tooltip that gives the
    // finger under the pointer in degrees. Unset: no glove has one.
    void SetPoseSource(std::function<PoseCalibration()> source) {
        m_poseSource = std::move(source);
    }
    // The column the tooltip is about (the pointer's), -1 for none.
    int TipColumn() const { return m_tipColumn; }

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    // Brings the tooltip to the newest values of the finger under the pointer.
    void UpdateTip();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    // Brings `update` (null: all) of a w x h picture to the newest sample on `target`.
    void PaintUpdate(wxDC& target, const wxRegion* update, int w, int h);
    // Everything a picture is made from; equal inputs make equal scenes.
    struct Inputs {
        int w = 0, h = 0;
        const DataGlove* glove = nullptr;
        int type = 0;
        display::ShownStatus status;
        GloveValues values;
        bool operator==(const Inputs& o) const;
    };
    Inputs InputsNow(int w, int h) const;
    // The size every value is drawn at in a w x h panel.
    int ValueSize(int w, int h, wxDC& dc);
    // What a picture of `in` shows: the static layer and the moving parts over it.
    LiveScene SceneOf(const Inputs& in);
    LiveScene SceneNow(int w, int h) { return SceneOf(InputsNow(w, h)); }
    auto MakeScene() {
        return [this](const Inputs& in) { return SceneOf(in); };
    }

    // GUI thread only, like the paint that reads it.
    display::ShownStatus m_status;
    TextFits m_fits;
    InputCanvas<Inputs> m_canvas;
    bool m_awaitingPaint = false;
    std::function<PoseCalibration()> m_poseSource;
    int m_tipColumn = -1;

    wxDECLARE_EVENT_TABLE();
};
