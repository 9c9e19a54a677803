// Tells the sampling threads whose device went away when the serial devices change, so that a
// glove plugged back in is reopened at once instead of at the next retry. A device watcher runs
// only while some thread waits for its device.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class SerialWatcher;

class DeviceWatch {
public:
    // A change is seen within `periodMs` of the scan that shows it.
    explicit DeviceWatch(int periodMs = 250);
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Held by a thread while it waits for its device: the watcher runs while any is held.
    class Hold {
    public:
        explicit Hold(DeviceWatch& watch);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        DeviceWatch& m_watch;
    };

    // Counts the changes the watcher saw after its first scan. Any thread.
    uint64_t News() const { return m_news.load(std::memory_order_acquire); }

private:
    void Take();
    void Give();

    const int m_periodMs;
    std::atomic<uint64_t> m_news{0};
    // Guards m_holders and m_watcher; never taken by the watcher's own thread.
    std::mutex m_lock;
    int m_holders = 0;
    std::unique_ptr<SerialWatcher> m_watcher;
};
