// The replay's own pane: which file plays, a seek bar with the position, and Pause / Restart.
// Dragging or clicking the bar moves the replay there.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <functional>

class wxButton;
class wxSlider;
class wxStaticText;

class ReplayBar : public wxPanel {
public:
    static constexpr int kSteps = 1000; // the seek bar's resolution over the whole recording

    explicit ReplayBar(wxWindow* parent);

    // What plays and where: the bar follows unless the operator holds its thumb.
    void Show(const wxString& file, int64_t positionUs, int64_t durationUs, bool playing,
              bool finished);

    // The operator's commands. GUI thread.
    std::function<void(double fraction)> onSeek; // 0 the start, 1 the end
    std::function<void()> onPause;               // pause or play
    std::function<void()> onRestart;

    wxSlider* Slider() const { return m_slider; }
    wxButton* PauseButton() const { return m_pause; }
    const wxStaticText* Position() const { return m_position; }

private:
    void OnScroll(wxScrollEvent& event);
    void Seek();

    wxStaticText* m_file = nullptr;
    wxSlider* m_slider = nullptr;
    wxStaticText* m_position = nullptr;
    wxButton* m_pause = nullptr;
    wxButton* m_restart = nullptr;
    bool m_dragging = false; // GUI thread
};
