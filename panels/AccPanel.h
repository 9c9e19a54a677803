// Pane with the selected glove's roll and pitch dials and its X, Y, Z acceleration bars,
// scaled to the client area.
#pragma once

#include "AccLayout.h"

#include "DataGlove.h"
#include "DrawTextInBox.h"
#include "LiveCanvas.h"
#include "StaleMark.h"

#include <wx/dc.h>
#include <wx/panel.h>

class Project;

class AccPanel : public wxPanel {
public:
    // The window is always named "accpanel"; `name` is accepted for the usual signature.
    AccPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
             const wxString& name = "accpanel");
    ~AccPanel() override;

    // Asks for a repaint of what the newest sample changes, without erasing; called on every
    // new sample of the selected glove.
    void RefreshDisplay();
    // True from a RefreshDisplay that asked for a repaint until the next paint.
    bool AwaitingPaint() const { return m_awaitingPaint; }

    // One paint's work on `target`: the picture of a w x h client area, kept off-screen and
    // brought up to the newest sample, copied in one Blit. Nothing is drawn for an empty area.
    void PaintBuffered(wxDC& target, int w, int h);
    // The whole picture for a w x h client area, drawn directly on `dc`.
    void Draw(wxDC& dc, int w, int h);

    // Why the shown values are old (the header is the finger panel's). Repaints only when it
    // changes. GUI thread only.
    void SetStatus(const display::ShownStatus& status);
    const std::string& Reason() const { return m_reason; }

    // The frame's project; set by the frame before the first paint, not owned.
    Project* m_project = nullptr;
    // Diameter of both dials in pixels; follows the client size on every resize.
    int m_gaugeDiameter;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    // Brings `update` (null: all) of a w x h picture to the newest sample on `target`.
    void PaintUpdate(wxDC& target, const wxRegion* update, int w, int h);
    // Everything a picture is made from; equal inputs make equal scenes.
    struct Inputs {
        int w = 0, h = 0, diameter = 0;
        const DataGlove* glove = nullptr;
        std::string reason;
        bool replay = false;
        GloveValues values;
        bool operator==(const Inputs& o) const;
    };
    Inputs InputsNow(int w, int h) const;
    // The point sizes of the kinds of label in a layout.
    struct Sizes {
        int dialCaption = 0, axisCaption = 0, dialValue = 0, axisValue = 0;
    };
    Sizes SizesOf(const display::AccLayout& l, wxDC& dc);
    static wxString AxisCaption(int axis);
    // What a picture of `in` shows: the static layer and the moving parts over it.
    LiveScene SceneOf(const Inputs& in);
    LiveScene SceneNow(int w, int h) { return SceneOf(InputsNow(w, h)); }
    auto MakeScene() {
        return [this](const Inputs& in) { return SceneOf(in); };
    }

    // GUI thread only, like the paint that reads it.
    std::string m_reason;
    bool m_replay = false; // the shown glove is a replay's
    TextFits m_fits;
    InputCanvas<Inputs> m_canvas;
    bool m_awaitingPaint = false;

    wxDECLARE_EVENT_TABLE();
};
