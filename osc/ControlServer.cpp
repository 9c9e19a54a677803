/*
 * Start binds a UDP socket and launches a thread that polls, receives, parses and delivers. Stop
 * raises a flag, joins the thread and only then closes the socket, so the loop never uses a closed
 * descriptor. A joinable thread is what counts as running. The deliver callback runs inside the
 * loop: while it blocks, later datagrams and Stop wait, and it must not call Stop, which would
 * make the thread join itself.
 */
#include "ControlServer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
constexpr int kPollMs = 100; // how long Stop may wait for the thread
} // namespace

ControlServer::ControlServer(Deliver deliver) : m_deliver(std::move(deliver)) {}

ControlServer::~ControlServer() {
    Stop();
}

bool ControlServer::Start(const std::string& address, int port, std::string* error) {
    // A running listener ends first, which frees its port for a rebind; it stays ended if the new
    // start fails.
    Stop();
    if (port < 0 || port > 65535) {
        *error = "the port must be 1 to 65535";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    // Numeric only: a listening address names an interface, and a name lookup could stall.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int looked = getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
    if (looked != 0) {
        *error = "cannot use the address " + address + ": " + gai_strerror(looked);
        return false;
    }
    int fd = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    if (fd < 0 || bind(fd, found->ai_addr, found->ai_addrlen) != 0) {
        *error = "cannot listen on " + address + " port " + service + ": " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        freeaddrinfo(found);
        return false;
    }
    freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // With port 0 the system picks the port, so the real one is read back from the socket.
    // getnameinfo then extracts it for IPv4 and IPv6 alike.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    char portText[NI_MAXSERV] = "0";
    getnameinfo(reinterpret_cast<sockaddr*>(&bound), length, nullptr, 0, portText, sizeof portText,
                NI_NUMERICSERV);
    m_port = std::atoi(portText);
    m_fd = fd;
    // An earlier Stop leaves the flag set; without this reset the new thread would exit at once.
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void ControlServer::Stop() {
    if (!m_thread.joinable())
        return;
    m_stop = true;
    m_thread.join();
    close(m_fd);
    m_fd = -1;
    m_port = 0;
}

void ControlServer::Run() {
    std::vector<unsigned char> buffer(65536);
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0)
            continue;
        // MSG_TRUNC makes recv return the datagram's full length even when the buffer held less,
        // which is how the check below notices a cut.
        const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), MSG_TRUNC);
        if (n < 0)
            continue;
        ++m_received;
        if (static_cast<std::size_t>(n) > buffer.size()) { // cut short: unreadable
            ++m_ignored;
            continue;
        }
        const ParsedControl parsed = ParseControlPacket(buffer.data(), static_cast<size_t>(n));
        m_ignored += parsed.ignored;
        for (const ControlCommand& command : parsed.commands)
            m_deliver(command);
    }
}
