// What the display clock does at each tick, without windows: which live views draw, when the
// clock may stop ticking, and which slow jobs are due. The clock (DisplayClock.h) runs it on
// the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace display {

// The live views of one clock. A view joins with a check of its inputs: "did they change since
// the frame I drew last?", cheap enough to ask at every tick. Between ticks anything may mark a
// view (a refresh request, a new status). At a tick every marked view and every view whose
// check says so draws, once however often it was marked; a view with nothing new costs one
// call of its check and draws nothing.
class FrameSchedule {
public:
    using Check = std::function<bool()>;
    using Live = std::function<bool(int view)>;
    // Ticks without a frame, a mark or a wake after which the clock may stop: half a second
    // at 60 Hz, so a chart that moves a column at a time keeps it going.
    static constexpr int kQuietTicks = 30;

    // Ids start at 1 and are never reused.
    int Join(Check changed);
    // Safe from a view's own check or draw, and for an id that has left already.
    void Leave(int view);
    void Mark(int view);
    void MarkAll();
    bool Marked(int view) const;
    // New values came (from any source the views read): the clock must go on ticking.
    void Wake() { m_quiet = 0; }

    // At a tick: the views to draw, in the order they joined. Views for which `live` is false
    // (not on screen) are neither checked nor drawn, and their marks go: whatever shows them
    // again repaints them whole. Every other view's check is called once; marks are cleared.
    std::vector<int> Due(const Live& live = {});
    // Nothing drew, was marked or woke the clock for kQuietTicks ticks.
    bool Quiet() const { return m_quiet >= kQuietTicks; }
    std::size_t Size() const { return m_views.size(); }

private:
    struct View {
        int id;
        Check changed;
        bool marked = false;
    };
    std::vector<View> m_views;
    int m_nextId = 1;
    int m_quiet = 0;
};

// Jobs at their own slow pace (figures that age, a feed that is drained, a copy for a file),
// all run from one clock: each runs at the first tick at or after its due time, then is due one
// period later (periods missed while the program was held up are not made up).
class SlowJobs {
public:
    // Ids start at 1 and are never reused; the first run is one period after `nowNs`.
    int Add(int64_t periodNs, std::function<void()> job, int64_t nowNs);
    // Safe from inside a job.
    void Remove(int job);
    // Runs every job due at `nowNs`, in the order they were added.
    void RunDue(int64_t nowNs);
    // When the next job is due; INT64_MAX with none.
    int64_t NextDueNs() const;
    bool Empty() const { return m_jobs.empty(); }

private:
    struct Job {
        int id;
        int64_t periodNs;
        int64_t dueNs;
        std::function<void()> run;
    };
    std::vector<Job> m_jobs;
    int m_nextId = 1;
};

} // namespace display
