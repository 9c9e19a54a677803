// The Hand pane: the shaded 3D hand of the glove on the displays, bending and turning with its
// values. Drag turns the view, the wheel zooms, a double click resets it; "Calibrated" / "Raw"
// chooses where the bend comes from (HandAngles.h). Old values are drawn faint with the reason
// across them, as on the other live displays. On the display clock it is asked at each tick
// whether its picture would change and draws only then (a still hand costs one check), nothing
// while it is not on screen, and no more often than its frame time allows (every display frame,
// or every few where pictures are dearer than its share of a core: hand::FrameIntervalNs): a
// change within that time of the last picture is drawn at the first tick after it, with the
// values then newest. Where no GL context can be had it says why in place of the hand.
#pragma once

#include "DisplayClock.h"
#include "HandCanvas.h"
#include "HandRedraw.h"
#include "StaleMark.h"
#include "SteadyClock.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

class wxRadioButton;
class wxStaticText;

namespace handview {

class HandPanel : public wxPanel { // GUI thread only
public:
    // The gloves to show, left to right: one for the glove on the displays, none when there is
    // none; two side by side when both hands are to be shown.
    using Source = std::function<std::vector<hand::GloveReading>()>;

    explicit HandPanel(wxWindow* parent);
    ~HandPanel() override;

    void SetSource(Source source) { m_source = std::move(source); }
    // Puts the pane on `clock`, which outlives it: from then on it draws at the clock's ticks.
    void JoinClock(DisplayClock& clock);
    // New values: draws them when the picture they make differs from the one shown and the
    // frame time has passed (on the clock: checked again at every tick until then; off it, a
    // change within the frame time waits for the next refresh).
    void RefreshDisplay();
    // What the frame says about the glove shown: its name and why the values are old.
    void SetStatus(const display::ShownStatus& status);
    const display::ShownStatus& Status() const { return m_status; }

    void SetBend(hand::Bend bend);
    hand::Bend GetBend() const { return m_bend; }
    void SetView(const hand::ViewAngles& view);
    const hand::ViewAngles& View() const { return m_view; }

    // The clock's check: whether a draw now would show another picture than the one shown and
    // the frame time since it has passed (the values read and compared, nothing drawn).
    bool Due() const;
    // The picture a draw now would show.
    hand::HandPicture PictureNow() const;
    // The picture shown last and how many have been drawn.
    const hand::HandPicture& Shown() const { return m_shown; }
    long Draws() const { return m_draws; }
    // `picture` rendered off-screen, RGB rows from the top (empty without GL).
    std::vector<uint8_t> RenderOffscreen(const hand::HandPicture& picture);

    // Null once GL failed; the text said instead is FallbackText().
    HandCanvas* Canvas() const { return m_canvas; }
    wxString FallbackText() const;

    // The time kept between pictures now, from what they have cost (CPU of the GUI thread) and
    // the display clock's frame.
    int64_t FrameIntervalNs() const { return hand::FrameIntervalNs(m_drawCpuNs, m_periodNs); }
    // The clock the frame time is kept by (the steady clock unless a test sets its own).
    void SetClock(NanoClock clock) { m_clock = std::move(clock); }

private:
    void Draw(const hand::HandPicture& picture);
    void DrawIfDue();
    void DrawNow() { Draw(PictureNow()); }
    void ShowFallback(const std::string& problem);
    void MakeLabels(const hand::HandPicture& picture, Label labels[HandRenderer::kLabelSlots]);

    DisplayClock::Membership m_tick;
    NanoClock m_clock = SteadyNowNs;
    int64_t m_lastDrawNs = 0;
    int64_t m_drawCpuNs = 0;                     // average CPU time of a picture
    int64_t m_periodNs = hand::kDefaultPeriodNs; // the display clock's frame
    Source m_source;
    display::ShownStatus m_status;
    hand::Bend m_bend = hand::Bend::Calibrated;
    hand::ViewAngles m_view;
    HandCanvas* m_canvas = nullptr;
    wxStaticText* m_fallback = nullptr;
    wxRadioButton* m_calibrated = nullptr;
    wxRadioButton* m_raw = nullptr;
    hand::HandPicture m_shown;
    bool m_shownValid = false;
    long m_draws = 0;
    // The labels' images and what they were made from: remade only when that changes.
    Label m_labels[HandRenderer::kLabelSlots];
    std::string m_labelsKey;
};

// The pane's text when no glove is on the displays.
extern const char* const kNoGloveText;

} // namespace handview
