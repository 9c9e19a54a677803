// Test receiver: a UDP socket on 127.0.0.1 read by its own thread; each datagram is decoded by
// liblo (bundles included) and kept with its bundle's time tag.
#pragma once

#include "OscFormat.h"
#include "ScratchDir.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ReceivedMessage {
    std::string path;
    std::string types;
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<std::string> strings;
    NtpTime time;      // of the bundle that carried it
    uint64_t datagram; // index of the datagram it came in
};

class OscReceiver {
public:
    OscReceiver();
    ~OscReceiver();
    int Port() const { return m_port; }

    // Waits (bounded) until `done` holds for the messages received so far.
    bool WaitFor(const std::function<bool(const std::vector<ReceivedMessage>&)>& done,
                 std::chrono::seconds limit = std::chrono::seconds(30));
    std::vector<ReceivedMessage> Messages();

private:
    void Run();

    int m_fd = -1;
    int m_port = 0;
    ScratchDir m_dir{"velmara-osc"}; // holds the decoder's socket
    void* m_dispatcher = nullptr;    // lo_server used only to decode; touched by the thread only
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex; // guards m_messages and m_datagrams
    std::vector<ReceivedMessage> m_messages;
    uint64_t m_datagrams = 0;
    NtpTime m_bundleTime; // thread only
    std::thread m_thread;
};

// The messages whose path ends with `leaf`.
std::vector<ReceivedMessage> WithLeaf(const std::vector<ReceivedMessage>& all, const char* leaf);
