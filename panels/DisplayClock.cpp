#include "DisplayClock.h"

#include "SteadyClock.h"
#include "WindowViewable.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <glib.h>

#include <cstdlib>
#include <cstring>
#include <limits>

struct DisplayClock::Core {
    DisplayClock* owner = nullptr; // null once the clock is gone
    display::FrameSchedule schedule;
    display::SlowJobs jobs;
    struct Member {
        wxWindow* window;
        Draw draw;
    };
    std::map<int, Member> members;
};

namespace {
constexpr int64_t kMsNs = 1'000'000;

// The tick reaches the clock as an event, so a failure in it is reported as any handler's.
wxDEFINE_EVENT(kClockTick, wxCommandEvent);

// The display's refresh period; 60 Hz where the mode does not say (Xvfb may report none).
int64_t DisplayPeriodNs() {
    int hz = 0;
    if (wxDisplay::GetCount() > 0)
        hz = wxDisplay(0u).GetCurrentMode().refresh;
    if (hz < 30 || hz > 360)
        hz = 60;
    return 1'000'000'000LL / hz;
}
} // namespace

DisplayClock::Membership::Membership(Membership&& other) noexcept
    : m_core(std::move(other.m_core)), m_id(other.m_id) {
    other.m_id = 0;
}

DisplayClock::Membership& DisplayClock::Membership::operator=(Membership&& other) noexcept {
    if (this != &other) {
        Leave();
        m_core = std::move(other.m_core);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void DisplayClock::Membership::Mark() {
    if (const std::shared_ptr<Core> core = m_core.lock()) {
        core->schedule.Mark(m_id);
        if (core->owner)
            core->owner->Wake();
    }
}

void DisplayClock::Membership::Leave() {
    if (const std::shared_ptr<Core> core = m_core.lock()) {
        core->schedule.Leave(m_id);
        core->members.erase(m_id);
    }
    m_core.reset();
    m_id = 0;
}

bool DisplayClock::Membership::Joined() const {
    return m_id != 0 && !m_core.expired();
}

DisplayClock::Job::Job(Job&& other) noexcept : m_core(std::move(other.m_core)), m_id(other.m_id) {
    other.m_id = 0;
}

DisplayClock::Job& DisplayClock::Job::operator=(Job&& other) noexcept {
    if (this != &other) {
        Stop();
        m_core = std::move(other.m_core);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void DisplayClock::Job::Stop() {
    if (const std::shared_ptr<Core> core = m_core.lock())
        core->jobs.Remove(m_id);
    m_core.reset();
    m_id = 0;
}

bool DisplayClock::Job::Running() const {
    return m_id != 0 && !m_core.expired();
}

DisplayClock::DisplayClock()
    : m_core(std::make_shared<Core>()), m_path(DefaultPath()), m_periodNs(DisplayPeriodNs()) {
    m_core->owner = this;
    Bind(kClockTick, [this](wxCommandEvent&) { Tick(); });
}

DisplayClock::~DisplayClock() {
    Disarm();
    m_core->owner = nullptr;
}

void DisplayClock::Arm(int delayMs) {
    Disarm();
    m_source = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delayMs), &OnTimeout, this,
                                  nullptr);
}

void DisplayClock::Disarm() {
    if (m_source != 0)
        g_source_remove(m_source);
    m_source = 0;
}

int DisplayClock::OnTimeout(void* data) {
    auto* clock = static_cast<DisplayClock*>(data);
    clock->m_source = 0; // this time-out ends as it returns
    wxCommandEvent tick(kClockTick);
    clock->SafelyProcessEvent(tick);
    return G_SOURCE_REMOVE;
}

FramePath DisplayClock::DefaultPath() {
    if (const char* forced = std::getenv("VELMARA_FRAME_PATH")) {
        if (std::strcmp(forced, "paint") == 0)
            return FramePath::Paint;
        if (std::strcmp(forced, "direct") == 0)
            return FramePath::Direct;
    }
    return wxGetDisplayInfo().type == wxDisplayX11 ? FramePath::Direct : FramePath::Paint;
}

DisplayClock::Membership DisplayClock::Join(wxWindow& window, std::function<bool()> changed,
                                            Draw draw) {
    Membership m;
    m.m_id = m_core->schedule.Join(std::move(changed));
    m.m_core = m_core;
    m_core->members[m.m_id] = {&window, std::move(draw)};
    Wake();
    return m;
}

DisplayClock::Job DisplayClock::Every(int periodMs, std::function<void()> job) {
    Job j;
    j.m_id = m_core->jobs.Add(periodMs * kMsNs, std::move(job), SteadyNowNs());
    j.m_core = m_core;
    if (!m_ticking)
        ScheduleNext(SteadyNowNs());
    return j;
}

void DisplayClock::ValuesArrived() {
    m_arrived.store(true);
    // One event per rest, however many packets come meanwhile.
    if (m_resting.exchange(false))
        CallAfter([this] { StartTicking(); });
}

void DisplayClock::Wake() {
    if (!m_ticking)
        StartTicking();
}

void DisplayClock::SetPath(FramePath path) {
    m_path = path;
    m_core->schedule.MarkAll();
    Wake();
}

void DisplayClock::StartTicking() {
    m_resting.store(false);
    if (m_ticking)
        return;
    m_ticking = true;
    m_core->schedule.Wake();
    // The first frame after a rest comes at once: it shows what woke the clock.
    m_nextTickNs = SteadyNowNs();
    Arm(0);
}

void DisplayClock::Tick() {
    // Held: a job or a view may end the clock's owner's interest, never the clock itself
    // mid-tick, but may make members leave.
    const std::shared_ptr<Core> core = m_core;
    core->jobs.RunDue(SteadyNowNs());
    if (m_ticking)
        Frame();
    ScheduleNext(SteadyNowNs());
}

void DisplayClock::Frame() {
    Core& core = *m_core;
    if (m_arrived.exchange(false))
        core.schedule.Wake();
    if (onFrameStart)
        onFrameStart();
    const std::vector<int> due = core.schedule.Due([this, &core](int id) {
        const auto it = core.members.find(id);
        if (it == core.members.end())
            return false;
        wxWindow& window = *it->second.window;
        // Straight onto the window only once it reaches the screen; a paint shows it first.
        return m_path == FramePath::Direct ? WindowViewable(window) : window.IsShownOnScreen();
    });
    for (const int id : due) {
        const auto it = core.members.find(id);
        if (it == core.members.end())
            continue; // left during this tick
        wxWindow& window = *it->second.window;
        const Draw draw = it->second.draw;
        draw(m_path);
        if (onDrawn)
            onDrawn(window);
    }
    if (core.schedule.Quiet()) {
        // Resting: a thread's next values, a mark or a new view start the ticks again.
        m_ticking = false;
        m_resting.store(true);
        if (m_arrived.load())
            StartTicking(); // values came while it went to rest
    }
}

void DisplayClock::ScheduleNext(int64_t nowNs) {
    int64_t next = std::numeric_limits<int64_t>::max();
    if (m_ticking) {
        // Ticks keep to their schedule; one held up by more than a period starts it afresh.
        m_nextTickNs += m_periodNs;
        if (m_nextTickNs <= nowNs)
            m_nextTickNs = nowNs + m_periodNs;
        next = m_nextTickNs;
    } else {
        next = m_core->jobs.NextDueNs();
    }
    if (next == std::numeric_limits<int64_t>::max()) {
        Disarm();
        return;
    }
    const int64_t waitMs = (next - nowNs + kMsNs - 1) / kMsNs;
    Arm(static_cast<int>(std::max<int64_t>(1, waitMs)));
}
