/*
 * Receives datagrams on a UDP socket and turns those from accepted senders into commands for a
 * callback. Start checks the filter and the port, binds, and launches the thread last. Run polls,
 * tests the sender, parses and delivers, while refused senders go to Reject. Addresses are
 * compared as 16 IPv6 bytes, with IPv4 in mapped form, so one comparison serves both families.
 * Stop ends the thread before it closes the socket.
 */
#include "ControlServer.h"

#include <lo/lo.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr int kPollMs = 100;          // how long Stop may wait for the thread
constexpr std::size_t kNotedMax = 64; // distinct rejected hosts reported per run

// The address as IPv6, an IPv4 one mapped (::ffff:a.b.c.d); false for another family.
bool AsIpv6(const sockaddr_storage& a, in6_addr* out) {
    if (a.ss_family == AF_INET6) {
        *out = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
        return true;
    }
    if (a.ss_family != AF_INET)
        return false;
    std::memset(out, 0, sizeof *out);
    out->s6_addr[10] = out->s6_addr[11] = 0xff;
    std::memcpy(out->s6_addr + 12, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, 4);
    return true;
}

bool ParseHost(const std::string& text, in6_addr* out) {
    sockaddr_storage a{};
    // inet_pton reads numeric text only, so a host name fails here instead of starting a lookup.
    if (inet_pton(AF_INET, text.c_str(), &reinterpret_cast<sockaddr_in&>(a).sin_addr) == 1)
        a.ss_family = AF_INET;
    else if (inet_pton(AF_INET6, text.c_str(), &reinterpret_cast<sockaddr_in6&>(a).sin6_addr) == 1)
        a.ss_family = AF_INET6;
    else
        return false;
    return AsIpv6(a, out);
}

bool IsLoopback(const in6_addr& a) {
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return IN6_IS_ADDR_LOOPBACK(&a) ||
           (std::memcmp(a.s6_addr, kMapped, 12) == 0 && a.s6_addr[12] == 127);
}
} // namespace

bool ParseAllowList(const std::string& text, std::vector<std::string>* hosts, std::string* error) {
    hosts->clear();
    std::size_t at = 0;
    while (at < text.size()) {
        // A comma followed by a space gives an empty entry between them, which is skipped. Without
        // a further separator, npos as the length takes the rest of the text.
        const std::size_t end = text.find_first_of(", \t", at);
        const std::string entry = text.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (entry.empty())
            continue;
        in6_addr parsed;
        if (!ParseHost(entry, &parsed)) {
            *error = "'" + entry + "' is not a numeric address (for example 192.168.1.20)";
            // hosts already holds the entries before the bad one at this point.
            return false;
        }
        hosts->push_back(entry);
    }
    return true;
}

bool SenderAllowed(const ControlSender& sender, const SenderFilter& filter) {
    in6_addr from;
    if (sender.length == 0 || !AsIpv6(sender.address, &from))
        return false;
    if (filter.loopback && IsLoopback(from))
        return true;
    for (const std::string& host : filter.hosts) {
        in6_addr allowed;
        if (ParseHost(host, &allowed) && std::memcmp(&allowed, &from, sizeof from) == 0)
            return true;
    }
    return false;
}

std::string SenderHost(const ControlSender& sender) {
    char text[INET6_ADDRSTRLEN] = "";
    if (sender.address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(sender.address).sin_addr, text,
                  sizeof text);
    else if (sender.address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(sender.address).sin6_addr, text,
                  sizeof text);
    return text;
}

ControlServer::ControlServer(Deliver deliver, OnRejected rejected)
    : m_deliver(std::move(deliver)), m_onRejected(std::move(rejected)) {}

ControlServer::~ControlServer() {
    Stop();
}

bool ControlServer::Start(const std::string& address, int port, std::string* error,
                          SenderFilter filter) {
    // Stopping comes before the checks, so a Start that fails leaves even a server that was
    // running stopped.
    Stop();
    for (const std::string& host : filter.hosts) {
        in6_addr parsed;
        if (!ParseHost(host, &parsed)) {
            *error = "'" + host + "' is not a numeric address";
            return false;
        }
    }
    m_filter = std::move(filter);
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
        // The socket is closed only after the message has taken errno, which close could
        // overwrite.
        if (fd >= 0)
            close(fd);
        freeaddrinfo(found);
        return false;
    }
    freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // With port 0 the system chooses the port, so the number is read back from the socket.
    // getnameinfo extracts it for either address family.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    char portText[NI_MAXSERV] = "0";
    getnameinfo(reinterpret_cast<sockaddr*>(&bound), length, nullptr, 0, portText, sizeof portText,
                NI_NUMERICSERV);
    m_port = std::atoi(portText);
    // Run reads m_fd, m_filter and m_stop without a lock. That works because they are written
    // before the thread is created.
    m_fd = fd;
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void ControlServer::Stop() {
    if (!m_thread.joinable())
        return;
    // Run notices the flag once its poll ends, within about 100 ms, or after a running callback
    // returns. The callback must not call Stop, because a thread cannot join itself. Closing after
    // the join keeps Run from polling a descriptor number that the system has already reused.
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
        ControlSender from;
        from.length = sizeof from.address;
        // With MSG_TRUNC the result is the datagram's full length even when the buffer holds less,
        // and the size test below depends on that.
        const ssize_t n = recvfrom(m_fd, buffer.data(), buffer.size(), MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&from.address), &from.length);
        if (n < 0)
            continue;
        if (!SenderAllowed(from, m_filter)) {
            Reject(from);
            continue;
        }
        ++m_received;
        if (static_cast<std::size_t>(n) > buffer.size()) { // cut short: unreadable
            ++m_ignored;
            continue;
        }
        const ParsedControl parsed = ParseControlPacket(buffer.data(), static_cast<size_t>(n));
        m_ignored += parsed.ignored;
        // Each command is copied so that its sender can be filled in. The callback runs on this
        // thread, so the next datagram waits until it returns.
        for (ControlCommand command : parsed.commands) {
            command.from = from;
            m_deliver(command);
        }
    }
}

void ControlServer::Reject(const ControlSender& from) {
    ++m_rejected;
    const std::string host = SenderHost(from);
    {
        // The lock ends before the callback below, so that callback may call LastRejected without
        // a deadlock.
        std::lock_guard<std::mutex> guard(m_rejectedLock);
        m_lastRejected = host;
    }
    // The size test comes before the insert, so the set stops at 64 hosts; later new ones are
    // counted but not reported.
    if (m_onRejected && m_noted.size() < kNotedMax && m_noted.insert(host).second)
        m_onRejected(host);
}

std::string ControlServer::LastRejected() const {
    std::lock_guard<std::mutex> guard(m_rejectedLock);
    return m_lastRejected;
}

void ControlServer::Reply(const ControlSender& to, const char* address, const std::string& text) {
    if (m_fd < 0 || to.length == 0)
        return;
    // The answer leaves through the listening socket, so it comes from the port the sender wrote
    // to.
    lo_message message = lo_message_new();
    lo_message_add_string(message, text.c_str());
    std::size_t size = 0;
    // Given a null buffer, liblo allocates one with malloc, which is why it is released with free.
    void* data = lo_message_serialise(message, address, nullptr, &size);
    if (data)
        sendto(m_fd, data, size, 0, reinterpret_cast<const sockaddr*>(&to.address), to.length);
    std::free(data);
    lo_message_free(message);
}
