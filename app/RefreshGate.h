// Paces the displays' refreshes to their paints. A refresh that asked for a paint lets the next
// one in only when a display paints: until then newer samples change only what that paint will
// show, so taking each of them (about 500 a second at the line rate) would only wake the GUI
// thread. At most one refresh waits in the queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

class RefreshGate {
public:
    // A refresh whose paint has not come after this long (the displays hidden or covered) no
    // longer holds the next one back.
    static constexpr int64_t kPatienceNs = 250'000'000;

    explicit RefreshGate(std::function<int64_t()> clockNs = {});

    // Any thread, on new values: true when a refresh is to be queued now.
    bool Request();
    // GUI thread, after a refresh was handled: whether it asked any display for a paint.
    void Handled(bool paintAsked);
    // GUI thread, when a display paints.
    void Painted() { m_pending = false; }
    // A refresh queued or its paint to come.
    bool Waiting() const { return m_pending; }

private:
    std::function<int64_t()> m_clockNs; // set once, before any thread calls
    std::atomic<bool> m_pending{false};
    std::atomic<int64_t> m_sinceNs{0}; // when the refresh waited for started
};
