/*
 * Creates a pseudo-terminal, publishes its slave side under a symbolic link and moves bytes
 * through the master side. m_master tells whether the cable is in, and m_target remembers what the
 * link was last pointed at, which decides whether the link may be replaced or removed. Plugging
 * starts by unplugging, so each plug gets a new terminal behind the same link.
 */
#include "VirtualPort.h"

#include "PathTools.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace glovesim {

namespace {
using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end.
int MsLeft(Clock::time_point deadline) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

// True when `link` already names a device that is not ours to take: a file that is not a link,
// or a link whose device exists (an operator's adapter, or another virtual glove). A link left
// behind by a virtual glove that is gone leads nowhere and may be reused.
bool NamesAnotherDevice(const std::string& link, std::string& what) {
    // lstat looks at the link itself, while the stat below follows it and fails when the device is
    // gone.
    struct stat st;
    if (::lstat(link.c_str(), &st) != 0)
        return false;
    if (!S_ISLNK(st.st_mode)) {
        what = "a file that is not a link";
        return true;
    }
    what = LinkTarget(link);
    return ::stat(link.c_str(), &st) == 0;
}
} // namespace

VirtualPort::VirtualPort(std::string linkPath) : m_link(std::move(linkPath)) {}

VirtualPort::~VirtualPort() {
    // Must come before RemoveLink: unplugging points the link at a dead name, which would create
    // it again after a removal.
    Unplug();
    RemoveLink();
}

bool VirtualPort::Plug() {
    Unplug();
    std::string other;
    // Checked only while this port has no link of its own; after a pulled cable m_target is set
    // and the link is replaced without asking.
    if (m_target.empty() && NamesAnotherDevice(m_link, other)) {
        m_error = m_link + " already leads to " + other +
                  "; choose another port number, or remove that link first";
        return false;
    }
    // Raw mode keeps packet bytes such as 0A unchanged and stops the terminal from echoing the
    // glove's own packets back to it.
    termios raw{};
    ::cfmakeraw(&raw);
    raw.c_cflag |= CS8 | CREAD | CLOCAL;
    ::cfsetispeed(&raw, B115200);
    ::cfsetospeed(&raw, B115200);
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        m_error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const char* name = ::ttyname(slave);
    if (!name) {
        m_error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        ::close(master);
        ::close(slave);
        return false;
    }
    // Copied because ttyname returns storage that a later call may overwrite.
    const std::string device = name;
    std::string why;
    if (!MakeFolders(FolderOf(m_link), &why) || !PointLinkAt(device)) {
        m_error =
            "cannot create the link " + m_link + ": " + (why.empty() ? std::strerror(errno) : why);
        ::close(master);
        ::close(slave);
        return false;
    }
    // Set only once everything has worked, so a failed Plug leaves the port unplugged.
    m_master = master;
    m_slave = slave;
    m_device = device;
    return true;
}

void VirtualPort::Unplug() {
    if (m_master < 0)
        return;
    ::close(m_master);
    ::close(m_slave);
    m_master = -1;
    m_slave = -1;
    PointLinkAt(m_device + " (unplugged)"); // a name that no device ever has
}

// symlink fails on an existing name, so a leftover temporary link is removed first. The process id
// keeps two simulators from using the same temporary name.
bool VirtualPort::PointLinkAt(const std::string& target) {
    // Replaced in one step, so that a reader never finds the link missing.
    const std::string tmp = m_link + ".new" + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    if (::symlink(target.c_str(), tmp.c_str()) != 0 || ::rename(tmp.c_str(), m_link.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    m_target = target;
    return true;
}

void VirtualPort::RemoveLink() {
    if (!m_target.empty() && LinkTarget(m_link) == m_target)
        ::unlink(m_link.c_str());
    // A second call then does nothing, and the next Plug checks again for a foreign device.
    m_target.clear();
}

bool VirtualPort::WriteAll(const void* data, std::size_t size, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size && m_master >= 0) {
        const ssize_t n = ::write(m_master, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // EAGAIN means the line's buffer is full and EINTR that a signal came; both lead to the
        // wait below, other errors end the write. Part of the data may have gone out by then.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{m_master, POLLOUT, 0};
        if (::poll(&p, 1, MsLeft(deadline)) <= 0)
            return false;
    }
    return done == size;
}

void VirtualPort::Receive(int ms, const std::string& until) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // A command may have begun arriving in an earlier call.
    const std::size_t from =
        m_received.size() > until.size() ? m_received.size() - until.size() : 0;
    // Waiting bytes are read before the deadline is looked at, so even `ms` = 0 collects what has
    // already arrived. An unplugged port returns at once.
    while (m_master >= 0) {
        char buf[256];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            m_received.append(buf, static_cast<std::size_t>(n));
            if (!until.empty() && m_received.find(until, from) != std::string::npos)
                return;
            continue;
        }
        const int left = MsLeft(deadline);
        if (left == 0)
            return;
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            return;
    }
}

} // namespace glovesim
