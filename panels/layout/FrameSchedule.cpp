/*
 * Decides at each tick which views need a new frame and which periodic jobs run. Marks set between
 * ticks stay on a view until Due combines them with the view's own check into a list of ids, which
 * the caller then draws. Jobs are simpler: RunDue calls them itself and moves their due times on.
 */
#include "FrameSchedule.h"

#include <algorithm>
#include <limits>

namespace display {

// A new view starts unmarked, so its first frame needs a mark or a check that returns true.
int FrameSchedule::Join(Check changed) {
    const int id = m_nextId++;
    m_views.push_back({id, std::move(changed)});
    m_quiet = 0;
    return id;
}

void FrameSchedule::Leave(int view) {
    m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                                 [view](const View& v) { return v.id == view; }),
                  m_views.end());
}

void FrameSchedule::Mark(int view) {
    for (View& v : m_views)
        if (v.id == view) {
            v.marked = true;
            m_quiet = 0;
        }
}

void FrameSchedule::MarkAll() {
    for (View& v : m_views)
        v.marked = true;
    m_quiet = 0;
}

bool FrameSchedule::Marked(int view) const {
    return std::any_of(m_views.begin(), m_views.end(),
                       [view](const View& v) { return v.id == view && v.marked; });
}

std::vector<int> FrameSchedule::Due(const Live& live) {
    // By id, not by position: a check may make views leave (or join, to be asked next tick).
    std::vector<int> ids;
    ids.reserve(m_views.size());
    for (const View& v : m_views)
        ids.push_back(v.id);
    std::vector<int> due;
    for (const int id : ids) {
        auto it = std::find_if(m_views.begin(), m_views.end(),
                               [id](const View& v) { return v.id == id; });
        if (it == m_views.end())
            continue;
        const bool marked = it->marked;
        // Cleared before the check runs, so a mark set from inside a check lasts until the next
        // tick.
        it->marked = false;
        if (live && !live(id))
            continue;
        // Copied: the check may run Leave on its own view.
        const Check check = it->changed;
        // The check runs even for a marked view; an empty one counts as unchanged.
        const bool changed = check && check();
        if (marked || changed)
            due.push_back(id);
    }
    m_quiet = due.empty() ? m_quiet + 1 : 0;
    return due;
}

int SlowJobs::Add(int64_t periodNs, std::function<void()> job, int64_t nowNs) {
    const int id = m_nextId++;
    // At least 1 ns, so that adding the period moves the due time forward.
    periodNs = std::max<int64_t>(periodNs, 1);
    m_jobs.push_back({id, periodNs, nowNs + periodNs, std::move(job)});
    return id;
}

void SlowJobs::Remove(int job) {
    m_jobs.erase(
        std::remove_if(m_jobs.begin(), m_jobs.end(), [job](const Job& j) { return j.id == job; }),
        m_jobs.end());
}

void SlowJobs::RunDue(int64_t nowNs) {
    std::vector<int> ids;
    for (const Job& j : m_jobs)
        if (j.dueNs <= nowNs)
            ids.push_back(j.id);
    // A job added by one of these runs is not in the list and waits for a later call.
    for (const int id : ids) {
        auto it =
            std::find_if(m_jobs.begin(), m_jobs.end(), [id](const Job& j) { return j.id == id; });
        if (it == m_jobs.end())
            continue;
        // The next due time first: the job may remove itself, or add another.
        it->dueNs += it->periodNs;
        // With a period of 10, due at 100 and run at 135, the sum 110 is already past, so the next
        // run is due at 145.
        if (it->dueNs <= nowNs)
            it->dueNs = nowNs + it->periodNs;
        // The copy keeps the function alive if the job removes itself while running.
        const std::function<void()> run = it->run;
        if (run)
            run();
    }
}

int64_t SlowJobs::NextDueNs() const {
    int64_t next = std::numeric_limits<int64_t>::max();
    for (const Job& j : m_jobs)
        next = std::min(next, j.dueNs);
    return next;
}

} // namespace display
