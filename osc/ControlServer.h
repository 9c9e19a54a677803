// Remote control in: a UDP socket read by its own thread. Each command of each datagram goes to
// `deliver` on that thread; the receiver hands it on to the GUI thread.
#pragma once

#include "ControlPacket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class ControlServer {
public:
    using Deliver = std::function<void(const ControlCommand&)>;

    ControlServer(Deliver deliver);
    ~ControlServer(); // stops and joins the thread
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Binds to address:port (port 0: any free one) and starts the thread. On failure returns
    // false with the reason in words; the server stays stopped.
    bool Start(const std::string& address, int port, std::string* error);
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    int Port() const { return m_port; } // the bound port while running

    // Readable from any thread.
    uint64_t Received() const { return m_received.load(); }
    uint64_t Ignored() const { return m_ignored.load(); }

private:
    void Run();

    const Deliver m_deliver;
    int m_fd = -1;  // set before the thread starts, closed after it ends
    int m_port = 0; // GUI thread only
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_received{0}; // written by the thread only
    std::atomic<uint64_t> m_ignored{0};  // written by the thread only
    std::thread m_thread;
};
