/*
 * Takes OSC datagrams from a loopback UDP socket and stores their messages for tests to wait on
 * and inspect. The constructor binds the socket, sets up a liblo server as decoder and then starts
 * the thread. Run passes each datagram to liblo, whose handlers run on that same thread: the
 * bundle handler notes the time tag, and the method handler copies the message and stores it. The
 * message list and datagram count are shared with the test's thread under m_mutex. WaitFor polls
 * the list until a condition holds or the time is up.
 */
#include "OscReceiver.h"

#include <lo/lo.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
struct Context {
    OscReceiver* self;
};
} // namespace

OscReceiver::OscReceiver() {
    m_fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    // Asks for 8 MiB so that a burst can wait in the socket while the thread is decoding. The
    // system may grant less, and the result is not checked.
    int size = 8 << 20;
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot bind the test receiver");
    socklen_t len = sizeof addr;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // liblo decodes through a server; a Unix-socket one keeps it off the network.
    lo_server s = lo_server_new_with_proto(m_dir.File("decoder").c_str(), LO_UNIX, nullptr);
    if (s == nullptr)
        throw std::runtime_error("no liblo decoder");
    lo_server_enable_queue(s, 0, 1); // deliver future-tagged bundles at once
    lo_server_add_bundle_handlers(
        s,
        [](lo_timetag time, void* data) {
            static_cast<OscReceiver*>(data)->m_bundleTime = NtpTime{time.sec, time.frac};
            return 0;
        },
        [](void*) { return 0; }, this);
    // A null path and null types match any message, so unexpected addresses are recorded as well.
    lo_server_add_method(
        s, nullptr, nullptr,
        [](const char* path, const char* types, lo_arg** argv, int argc, lo_message, void* data) {
            auto* self = static_cast<OscReceiver*>(data);
            ReceivedMessage m;
            m.path = path;
            m.types = types;
            // Arguments may sit misaligned for lo_arg: their bytes are copied out.
            for (int i = 0; i < argc; ++i) {
                if (types[i] == 'f') {
                    float v;
                    std::memcpy(&v, argv[i], sizeof v);
                    m.floats.push_back(v);
                } else if (types[i] == 'i') {
                    int32_t v;
                    std::memcpy(&v, argv[i], sizeof v);
                    m.ints.push_back(v);
                } else if (types[i] == 's') {
                    m.strings.push_back(reinterpret_cast<const char*>(argv[i]));
                }
            }
            m.time = self->m_bundleTime;
            std::lock_guard<std::mutex> lock(self->m_mutex);
            // Run raises the count after dispatching, so messages of the first datagram get 0, and
            // all messages of one datagram share an index.
            m.datagram = self->m_datagrams;
            self->m_messages.push_back(std::move(m));
            return 0;
        },
        this);
    m_dispatcher = s;
    // Started last, because Run uses the socket and the dispatcher at once.
    m_thread = std::thread([this] { Run(); });
}

OscReceiver::~OscReceiver() {
    m_stop = true;
    // The thread must have ended before the decoder and the socket it uses are released.
    m_thread.join();
    lo_server_free(static_cast<lo_server>(m_dispatcher));
    close(m_fd);
}

void OscReceiver::Run() {
    std::vector<char> buffer(65536);
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The 50 ms timeout bounds how long a quiet socket can keep the destructor waiting for
        // m_stop to be noticed.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            continue;
        // Without this reset a message sent outside a bundle would carry the time tag of an
        // earlier datagram.
        m_bundleTime = NtpTime{};
        lo_server_dispatch_data(static_cast<lo_server>(m_dispatcher), buffer.data(),
                                static_cast<size_t>(n));
        // Locked only after the dispatch: the method handler takes the same non-recursive mutex on
        // this thread, so holding it across the call would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_datagrams;
    }
}

bool OscReceiver::WaitFor(const std::function<bool(const std::vector<ReceivedMessage>&)>& done,
                          std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The condition runs with the mutex held, so it must not call Messages() or WaitFor()
            // on this receiver.
            if (done(m_messages))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // One last look, for messages that arrived during the final sleep.
    return done(m_messages);
}

std::vector<ReceivedMessage> OscReceiver::Messages() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::vector<ReceivedMessage> WithLeaf(const std::vector<ReceivedMessage>& all, const char* leaf) {
    // The slash makes the match a whole path part: "fingers" matches "/a/fingers" but not
    // "/a/myfingers".
    const std::string tail = std::string("/") + leaf;
    std::vector<ReceivedMessage> out;
    for (const ReceivedMessage& m : all)
        if (m.path.size() >= tail.size() &&
            m.path.compare(m.path.size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(m);
    return out;
}
