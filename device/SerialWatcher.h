// Polls the serial devices on a worker thread and reports each change. The callback runs on the
// worker: a GUI passes one that posts to its own thread (CallAfter), never one that touches a
// window.
#pragma once

#include "SerialDiscovery.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SerialWatcher {
public:
    using Callback = std::function<void(const SerialScan&)>;

    // Reports the first scan at once, then every change; polls every `periodMs`.
    SerialWatcher(DiscoveryRoots roots, Callback onChange, int periodMs = 1000);
    ~SerialWatcher(); // stops and joins the worker; no callback runs after it returns

    // Scans now instead of at the next period (after binding a port, say).
    void PollNow();

private:
    void Run();

    const DiscoveryRoots m_roots;
    const Callback m_onChange;
    const int m_periodMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false; // guarded by m_mutex
    bool m_poke = false; // guarded by m_mutex
    std::thread m_thread;
};
