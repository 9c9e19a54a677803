// Pane with the selected glove's roll and pitch dials and its X, Y, Z acceleration bars,
// scaled to the client area.
#pragma once

#include "AccLayout.h"

#include "DataGlove.h"
#include "DrawTextInBox.h"
#include "LiveDisplay.h"
#include "StaleMark.h"

#include <wx/dc.h>

// Everything an acceleration picture is made from; equal inputs make equal scenes.
struct AccInputs {
    int w = 0, h = 0, diameter = 0;
    const DataGlove* glove = nullptr;
    std::string reason;
    bool replay = false;
    GloveValues values;
    bool operator==(const AccInputs& o) const;
};

class AccPanel : public LiveDisplay<AccInputs> {
public:
    // The window is always named "accpanel"; `name` is accepted for the usual signature.
    AccPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
             const wxString& name = "accpanel");
    ~AccPanel() override;

    // Why the shown values are old (the header is the finger panel's). Repaints only when it
    // changes. GUI thread only.
    void SetStatus(const display::ShownStatus& status);
    const std::string& Reason() const { return m_reason; }

    // Diameter of both dials in pixels; follows the client size on every resize.
    int m_gaugeDiameter;

private:
    AccInputs InputsNow(int w, int h) const override;
    LiveScene SceneOf(const AccInputs& in) override;
    void Resized(int w, int h) override;
    // The point sizes of the kinds of label in a layout.
    struct Sizes {
        int dialCaption = 0, axisCaption = 0, dialValue = 0, axisValue = 0;
    };
    // Worked out once per layout: every number of every frame is drawn at these sizes.
    const Sizes& SizesOf(const display::AccLayout& l, wxDC& dc);
    static wxString AxisCaption(int axis);

    // GUI thread only, like the paint that reads it.
    std::string m_reason;
    Sizes m_sizes; // of m_sizesLayout, once m_sizesKnown
    display::AccLayout m_sizesLayout;
    bool m_sizesKnown = false;
    bool m_replay = false; // the shown glove is a replay's
};
