// One clock for every live view, at the display's pace. At each tick it asks every view on
// screen whether its inputs changed since the frame it drew last and lets those that did draw,
// all in one pass: no per-packet notification reaches the GUI thread, and a still hand costs
// one cheap check per view and tick. With nothing moving it stops ticking until new values
// arrive or a view is marked. It also runs the program's slow periodic jobs (the status bar's
// aging figures, the History feed, the recorder's copy), so the GUI thread wakes for one timer.
//
// A view draws in one of two ways, chosen at run time: straight onto its window with a client
// context from the tick (X11), or by asking for a paint of what changed (Wayland, where nothing
// may be drawn outside a paint). Real exposes always come as paints.
#pragma once

#include "FramePath.h"
#include "FrameSchedule.h"

#include <wx/event.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class wxWindow;

class DisplayClock : public wxEvtHandler { // GUI thread, except ValuesArrived
    struct Core;

public:
    // Brings the view's window up to its inputs now, by the path given.
    using Draw = std::function<void(FramePath)>;

    // A view's place in the clock; leaves it when destroyed. Move-only; empty by default.
    class Membership {
    public:
        Membership() = default;
        Membership(Membership&& other) noexcept;
        Membership& operator=(Membership&& other) noexcept;
        ~Membership() { Leave(); }
        // The view draws at the next tick, whatever its check says (a refresh request).
        void Mark();
        void Leave();
        bool Joined() const;

    private:
        friend class DisplayClock;
        std::weak_ptr<Core> m_core;
        int m_id = 0;
    };

    // A periodic job's place in the clock; stops it when destroyed. Move-only.
    class Job {
    public:
        Job() = default;
        Job(Job&& other) noexcept;
        Job& operator=(Job&& other) noexcept;
        ~Job() { Stop(); }
        void Stop();
        bool Running() const;

    private:
        friend class DisplayClock;
        std::weak_ptr<Core> m_core;
        int m_id = 0;
    };

    DisplayClock();
    ~DisplayClock() override;

    // The one call that puts a view on the clock. `changed` tells whether the view's inputs
    // changed since the frame it drew last; it is called at every tick while `window` is shown
    // on screen, so it must be cheap and draw nothing. `draw` is called at the tick when it
    // said so or the view was marked. Neither is called while the window is not on screen
    // (showing it again paints it whole). The window must outlive the membership.
    [[nodiscard]] Membership Join(wxWindow& window, std::function<bool()> changed, Draw draw);
    // `job` every `periodMs`, from the ticks while the clock ticks and from its one timer
    // while it rests.
    [[nodiscard]] Job Every(int periodMs, std::function<void()> job);

    // Any thread: values the views read have changed (a sampling thread decoded a packet of
    // the glove on display). Costs two atomic operations; a resting clock is woken by one
    // queued event. The clock must outlive every thread that calls it.
    void ValuesArrived();
    // Something a view shows may change: a resting clock ticks again.
    void Wake();

    FramePath Path() const { return m_path; }
    // Every view draws whole at the next tick by the new path.
    void SetPath(FramePath path);
    // Direct on X11, Paint elsewhere; VELMARA_FRAME_PATH=paint or =direct overrides it.
    static FramePath DefaultPath();

    // Time between ticks: the display's refresh period (60 Hz where it cannot be read).
    int64_t PeriodNs() const { return m_periodNs; }
    void SetPeriodNs(int64_t periodNs) { m_periodNs = periodNs; }
    // Whether the clock is ticking (false while it rests).
    bool Ticking() const { return m_ticking; }
    // One tick now, as the timer runs it: due jobs, then the frame.
    void Tick();

    // For benchmarks and tests: at the start of every frame, before the views' checks; and
    // after each view's draw, with its window.
    std::function<void()> onFrameStart;
    std::function<void(wxWindow& window)> onDrawn;

private:
    void Frame();
    void StartTicking();
    void ScheduleNext(int64_t nowNs);
    // The one timer: a GLib time-out of the clock's own. wx's timers make the main loop run
    // wx's idle processing after every tick, and nothing of the clock's needs it.
    void Arm(int delayMs);
    void Disarm();
    static int OnTimeout(void* clock);

    std::shared_ptr<Core> m_core;
    unsigned m_source = 0; // the armed time-out; 0 for none
    FramePath m_path;
    int64_t m_periodNs;
    int64_t m_nextTickNs = 0;
    bool m_ticking = false;
    // Set by any thread on new values, taken at the next tick.
    std::atomic<bool> m_arrived{false};
    // The clock rests (as it starts); the first ValuesArrived after it queues the wake.
    std::atomic<bool> m_resting{true};
};
