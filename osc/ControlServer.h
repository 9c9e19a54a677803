// Remote control in: a UDP socket read by its own thread. Each command of each datagram goes to
// `deliver` on that thread; the receiver hands it on to the GUI thread.
//
// OSC has no authentication: whoever can send a datagram from an accepted address is obeyed.
// So only senders on this machine's loopback and those on an allow-list are heard; the others
// are counted, and each new one is reported (the program notes it in its log).
#pragma once

#include "ControlPacket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Which senders may give commands.
struct SenderFilter {
    bool loopback = true;           // 127.0.0.0/8 and ::1
    std::vector<std::string> hosts; // numeric addresses, as ParseAllowList reads them
};

// An allow-list as the operator types it: numeric IPv4 or IPv6 addresses, separated by commas
// or spaces; empty means none. False, with the entry that is not an address, otherwise.
bool ParseAllowList(const std::string& text, std::vector<std::string>* hosts, std::string* error);
// Whether a datagram from `sender` may give commands.
bool SenderAllowed(const ControlSender& sender, const SenderFilter& filter);
// "192.168.1.20", "::1"; empty when unknown.
std::string SenderHost(const ControlSender& sender);

class ControlServer {
public:
    using Deliver = std::function<void(const ControlCommand&)>;
    // A sender the filter turned away, the first time it is seen (up to a few dozen per run).
    using OnRejected = std::function<void(const std::string& host)>;

    explicit ControlServer(Deliver deliver, OnRejected rejected = nullptr);
    ~ControlServer(); // stops and joins the thread
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Binds to address:port (port 0: any free one) and starts the thread; only senders that
    // `filter` allows are heard. On failure returns false with the reason in words; the server
    // stays stopped.
    bool Start(const std::string& address, int port, std::string* error, SenderFilter filter = {});
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    int Port() const { return m_port; } // the bound port while running

    // GUI thread, while running: answers `to` with a message of one string argument.
    void Reply(const ControlSender& to, const char* address, const std::string& text);

    // Readable from any thread.
    uint64_t Received() const { return m_received.load(); }
    uint64_t Ignored() const { return m_ignored.load(); }
    // Datagrams from senders the filter does not allow (not counted as received or ignored).
    uint64_t Rejected() const { return m_rejected.load(); }
    std::string LastRejected() const; // the host of the newest one; empty when none

private:
    void Run();
    void Reject(const ControlSender& from);

    const Deliver m_deliver;
    const OnRejected m_onRejected;
    int m_fd = -1;         // set before the thread starts, closed after it ends
    int m_port = 0;        // GUI thread only
    SenderFilter m_filter; // set before the thread starts, then only read by it
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_received{0}; // written by the thread only
    std::atomic<uint64_t> m_ignored{0};  // written by the thread only
    std::atomic<uint64_t> m_rejected{0}; // written by the thread only
    mutable std::mutex m_rejectedLock;   // guards m_lastRejected
    std::string m_lastRejected;
    std::set<std::string> m_noted; // hosts already reported; the thread only
    std::thread m_thread;
};
