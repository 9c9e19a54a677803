/*
 * Scans the serial devices on a worker thread and passes a scan to the callback only when it is
 * the first or differs from the last one reported. The mutex is released during both.
 */
#include "SerialWatcher.h"

#include <chrono>

SerialWatcher::SerialWatcher(DiscoveryRoots roots, Callback onChange, int periodMs)
    : m_roots(std::move(roots)), m_onChange(std::move(onChange)), m_periodMs(periodMs),
      m_thread([this] { Run(); }) {}

SerialWatcher::~SerialWatcher() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SerialWatcher::PollNow() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_poke = true;
    }
    m_wake.notify_all();
}

void SerialWatcher::Run() {
    SerialScan last; // worker only
    bool first = true;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        // Cleared before the scan, so a PollNow that comes in while the scan runs leaves the flag
        // set and the wait below returns at once.
        m_poke = false;
        lock.unlock();
        SerialScan now = DiscoverSerialDevices(m_roots);
        if (first || now != last) {
            first = false;
            m_onChange(now);
            last = std::move(now);
        }
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs),
                        [this] { return m_stop || m_poke; });
    }
}
