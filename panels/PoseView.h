// The guided calibration's picture: the pose asked for as a simple drawing of a hand, and the
// glove's five raw readings live as bars, a finger that still moves too much for the hold in
// amber, with a tick at each finger's flat reading once that is recorded.
#pragma once

#include "PoseFigure.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/window.h>

class PoseView : public wxWindow {
public:
    explicit PoseView(wxWindow* parent, wxWindowID id = wxID_ANY);

    // The pose drawn, for a glove of `hand` (0 Right); the rows name its fingers in the finger
    // panel's order (payload order).
    void SetPose(display::FigurePose pose, int hand);
    // The newest readings (raw counts, payload order) and which fingers still move; repaints
    // when they change what is drawn. `have` false: no reading yet.
    void SetReadings(const double raw[5], const bool moving[5], bool have = true);
    // Ticks at the flat readings (null: none).
    void SetFlatMarks(const double* flat);

    // The whole picture of a w x h area on `dc`.
    void Draw(wxDC& dc, int w, int h) const;

    static const wxColour kBackground, kSkin, kStill, kMoving, kMark;

private:
    void OnPaint(wxPaintEvent& event);

    display::FigurePose m_pose = display::FigurePose::Flat;
    int m_hand = 0;
    bool m_have = false;
    double m_raw[5] = {0, 0, 0, 0, 0};
    bool m_moving[5] = {false, false, false, false, false};
    bool m_haveFlat = false;
    double m_flat[5] = {0, 0, 0, 0, 0};
};
