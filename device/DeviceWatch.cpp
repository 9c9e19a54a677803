#include "DeviceWatch.h"

#include "SerialWatcher.h"

DeviceWatch::DeviceWatch(int periodMs) : m_periodMs(periodMs) {}

DeviceWatch::~DeviceWatch() = default;

DeviceWatch::Hold::Hold(DeviceWatch& watch) : m_watch(watch) {
    m_watch.Take();
}

DeviceWatch::Hold::~Hold() {
    m_watch.Give();
}

void DeviceWatch::Take() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_holders++ > 0)
        return;
    // The first scan is the state the waiting thread already knows: only changes after it
    // are news. The roots are read now, so a test's WINDIR counts.
    auto first = std::make_shared<std::atomic<bool>>(true);
    m_watcher = std::make_unique<SerialWatcher>(
        SystemDiscoveryRoots(),
        [this, first](const SerialScan&) {
            if (!first->exchange(false))
                m_news.fetch_add(1, std::memory_order_acq_rel);
        },
        m_periodMs);
}

void DeviceWatch::Give() {
    std::unique_ptr<SerialWatcher> stopping;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (--m_holders > 0)
            return;
        stopping = std::move(m_watcher);
    }
    // Joined outside the lock: a thread that takes a hold meanwhile starts a watcher of its own.
}
