// Probes on the frame's windows: they time what the windows' own handlers and the display
// clock's draws do without changing it.
#pragma once

#include "GloveLink.h"
#include "PacedGloves.h"

#include <wx/event.h>
#include <wx/window.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

namespace e2e {

struct PaintRecord {
    int64_t begin = 0;   // the paint event reached the window (the clock's frame began)
    int64_t end = 0;     // the window's own paint handler (its draw at the tick) has returned
    uint64_t packet = 0; // packets the watched thread had decoded at `begin`
    int64_t cpu = 0;     // CPU time the GUI thread spent on this paint
};

// CPU time of the calling thread, in nanoseconds.
inline int64_t ThreadCpuNs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Pushed onto a panel: wraps the whole handling of each paint event, the panel's own handler
// included (it sits after the probe in the handler chain), so `end` follows the drawing.
class PaintProbe : public wxEvtHandler {
public:
    bool ProcessEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_PAINT)
            return wxEvtHandler::ProcessEvent(event);
        PaintRecord r;
        const int64_t cpu = ThreadCpuNs();
        r.begin = NowNs();
        if (m_onPaint)
            m_onPaint();
        const GloveLink* packets = m_packets.load();
        r.packet = packets ? packets->Packets() : 0;
        const bool handled = (m_instead && m_instead(static_cast<wxPaintEvent&>(event))) ||
                             wxEvtHandler::ProcessEvent(event);
        r.end = NowNs();
        r.cpu = ThreadCpuNs() - cpu;
        if (m_first.begin == 0)
            m_first = r;
        if (m_armed) {
            m_records.push_back(r);
            m_count = m_records.size();
        }
        return handled;
    }

    // GUI thread only, like every member but the atomics.
    void Arm() {
        m_records.clear();
        m_count = 0;
        m_armed = true;
    }
    void Disarm() { m_armed = false; }
    const std::vector<PaintRecord>& Records() const { return m_records; }
    const PaintRecord& First() const { return m_first; }
    // Read by the driver thread while the GUI thread records.
    std::size_t Count() const { return m_count.load(); }
    // The decoded-packet counter of the thread whose packets the panel shows.
    void Watch(const GloveLink* link) { m_packets = link; }
    // Called as each paint begins, before the window's handlers.
    std::function<void()> m_onPaint;
    // When set and true for a paint, the window's own handlers do not see that paint.
    std::function<bool(wxPaintEvent&)> m_instead;

private:
    bool m_armed = false;
    PaintRecord m_first;
    std::vector<PaintRecord> m_records;
    std::atomic<std::size_t> m_count{0};
    std::atomic<const GloveLink*> m_packets{nullptr};
};

// On the display clock: a record for every frame at which one window drew, from the start of
// the frame (before the views read their values) to the end of that window's draw.
class FrameProbe {
public:
    explicit FrameProbe(const wxWindow* window) : m_window(window) {}
    // Hooked to the clock's onFrameStart and onDrawn.
    void FrameStart() {
        m_frame.begin = NowNs();
        m_frameCpu = ThreadCpuNs();
        const GloveLink* packets = m_packets.load();
        m_frame.packet = packets ? packets->Packets() : 0;
        ++m_frames;
    }
    void Drawn(const wxWindow& window) {
        if (&window != m_window || !m_armed)
            return;
        PaintRecord r = m_frame;
        r.end = NowNs();
        r.cpu = ThreadCpuNs() - m_frameCpu;
        m_records.push_back(r);
        m_count = m_records.size();
    }

    // GUI thread only, like every member but the atomics.
    void Arm() {
        m_records.clear();
        m_count = 0;
        m_frames = 0;
        m_armed = true;
    }
    void Disarm() { m_armed = false; }
    const std::vector<PaintRecord>& Records() const { return m_records; }
    // Frames the clock ran (with or without a draw) since it was armed.
    int64_t Frames() const { return m_frames; }
    std::size_t Count() const { return m_count.load(); }
    void Watch(const GloveLink* link) { m_packets = link; }

private:
    const wxWindow* m_window;
    bool m_armed = false;
    PaintRecord m_frame;
    int64_t m_frameCpu = 0;
    int64_t m_frames = 0;
    std::vector<PaintRecord> m_records;
    std::atomic<std::size_t> m_count{0};
    std::atomic<const GloveLink*> m_packets{nullptr};
};

} // namespace e2e
