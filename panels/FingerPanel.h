// Centre pane: the flexion of the selected glove's five fingers as bars with captions and
// numbers, scaled to the client area.
#pragma once

#include "DataGlove.h"
#include "DrawTextInBox.h"
#include "LiveDisplay.h"
#include "PoseCalibration.h"
#include "StaleMark.h"

#include <wx/dc.h>

#include <functional>

// Everything a finger picture is made from; equal inputs make equal scenes.
struct FingerInputs {
    int w = 0, h = 0;
    const DataGlove* glove = nullptr;
    int type = 0;
    display::ShownStatus status;
    GloveValues values;
    bool operator==(const FingerInputs& o) const;
};

// The learnt-range brackets: cyan, unlike anything else on the panel.
extern const wxColour kRangeColour;

class FingerPanel : public LiveDisplay<FingerInputs> {
public:
    // The window is always named "addutentedlg"; `name` is accepted for the usual signature.
    FingerPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name = "addutentedlg");
    ~FingerPanel() override;

    // What the frame says about the glove shown: its header and why the values are old.
    // Repaints only when it changes. GUI thread only.
    void SetStatus(const display::ShownStatus& status);
    const display::ShownStatus& Status() const { return m_status; }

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
    void Refreshing() override;
    // While the pointer rests on a finger its tooltip follows the values and the calibration,
    // which may change without a pixel changing.
    void Ticking() override { Refreshing(); }
    FingerInputs InputsNow(int w, int h) const override;
    LiveScene SceneOf(const FingerInputs& in) override;
    // The size every value is drawn at in a w x h panel.
    int ValueSize(int w, int h, wxDC& dc);

    // GUI thread only, like the paint that reads it.
    display::ShownStatus m_status;
    std::function<PoseCalibration()> m_poseSource;
    int m_tipColumn = -1;
    int m_valueSize = 0, m_valueSizeW = -1, m_valueSizeH = -1; // ValueSize's last answer
};
