// termios + poll() version of the serial line. The descriptor is non-blocking so that a read of
// 0 bytes always means end of file; waiting is done by poll() with the caller's time-outs.
#include "SerialPort.h"

#include "PathTools.h"
#include "WindowsDir.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A tty shows a reader at most this many bytes (its line discipline's buffer, less one); more
// wait in the driver until the reader has taken these.
constexpr std::size_t kTtyShows = 4095;
// A read that took longer than this was held up between its system calls.
constexpr int64_t kHeldUpNs = 2'000'000;
// What the line can bring: 11 520 bytes a second at 115 200 baud 8N1, and a USB adapter's
// packet or two of slack.
constexpr double kLineBytesPerNs = 11520e-9;
constexpr double kSlackBytes = 512;

int MsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

class PosixSerialPort final : public SerialPort {
public:
    ~PosixSerialPort() override { Close(); }

    OpenResult OpenPath(const std::string& path) override {
        Close();
        m_failure = OpenFailure::None;
        m_errno = 0;
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            return Fail(OpenFailureOf(err), OpenResult::CannotOpen, err);
        }
        // TIOCEXCL keeps other users out but not root; the lock also covers root and this
        // process. Both are needed for "no sharing".
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            return Fail(OpenFailure::InUse, OpenResult::CannotOpen, err);
        }
        termios tio{};
        if (::tcgetattr(fd, &tio) != 0) {
            const int err = errno;
            ::close(fd);
            return Fail(OpenFailure::NotSerial, OpenResult::CannotSet, err);
        }
        // Raw 8N1 at 115200; flow control and the rest stay as the line had them, except the
        // character translation and software flow control that would mangle binary packets.
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
        tio.c_cflag |= CS8 | CREAD | CLOCAL;
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        if (::cfsetispeed(&tio, B115200) != 0 || ::cfsetospeed(&tio, B115200) != 0 ||
            ::tcsetattr(fd, TCSANOW, &tio) != 0) {
            const int err = errno;
            ::close(fd);
            return Fail(OpenFailure::NotSerial, OpenResult::CannotSet, err);
        }
        m_excl = ::ioctl(fd, TIOCEXCL) == 0;
        m_fd = fd;
        return OpenResult::Ok;
    }

    ReadResult Read(uint8_t* buffer, std::size_t size, const SerialTimeouts& t) override {
        ReadResult r;
        if (m_fd < 0) {
            r.status = ReadStatus::Gone;
            return r;
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(t.totalMs);
        while (r.count < size) {
            if (m_aheadBegin < m_aheadEnd) {
                const std::size_t take = std::min(size - r.count, m_aheadEnd - m_aheadBegin);
                std::memcpy(buffer + r.count, m_ahead + m_aheadBegin, take);
                m_aheadBegin += take;
                r.count += take;
                continue;
            }
            // Take all that has arrived in one call: the packet's header bytes are asked for
            // one at a time, and a system call per byte costs more than the decoding. After a
            // read that left the driver empty, wait a drain period first, then take what came.
            if (m_drained) {
                m_drained = false;
                if (!Drain(deadline))
                    continue;
            }
            const int64_t startNs = m_clock();
            const ssize_t got = ::read(m_fd, m_ahead, sizeof m_ahead);
            if (got > 0) {
                NoteRead(static_cast<std::size_t>(got), startNs);
                m_aheadBegin = 0;
                m_aheadEnd = static_cast<std::size_t>(got);
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                r.status = ReadStatus::Gone; // end of file or EIO: the far end hung up
                return r;
            }
            if (errno == EINTR)
                continue;
            int wait = MsUntil(deadline);
            if (r.count > 0 && t.intervalMs > 0 && t.intervalMs < wait)
                wait = t.intervalMs;
            if (wait == 0) {
                r.status = ReadStatus::TimedOut;
                return r;
            }
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, wait);
            if (ready < 0 && errno != EINTR) {
                r.status = ReadStatus::Gone;
                return r;
            }
            if (ready == 0) {
                r.status = ReadStatus::TimedOut;
                return r;
            }
            // Data that arrived before a hang-up is still read first; the next read() then
            // reports the hang-up itself.
            if (ready > 0 && !(p.revents & POLLIN) &&
                (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                r.status = ReadStatus::Gone;
                return r;
            }
        }
        return r;
    }

    bool Write(const void* data, std::size_t size, int timeoutMs) override {
        if (m_fd < 0)
            return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t put = ::write(m_fd, bytes + done, size - done);
            if (put > 0) {
                done += static_cast<std::size_t>(put);
                continue;
            }
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            pollfd p{m_fd, POLLOUT, 0};
            const int wait = MsUntil(deadline);
            if (wait == 0 || ::poll(&p, 1, wait) <= 0 || !(p.revents & POLLOUT))
                return false;
        }
        return true;
    }

    void Close() override {
        if (m_fd < 0)
            return;
        // The exclusive flag belongs to the line, not to this descriptor: clear it, or the
        // next open by an ordinary user fails while anyone else still holds the line.
        if (m_excl)
            ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd); // also releases the lock
        m_fd = -1;
        m_excl = false;
        m_aheadBegin = m_aheadEnd = 0; // like the driver's buffer, gone with the line
        m_drained = false;
        m_maybeHidden = false;
        m_last = ReadInfo();
    }

    bool IsOpen() const override { return m_fd >= 0; }
    OpenFailure LastFailure() const override { return m_failure; }
    int LastErrno() const override { return m_errno; }
    std::size_t Buffered() const override { return m_aheadEnd - m_aheadBegin; }
    ReadInfo LastRead() const override { return m_last; }
    void SetClock(NanoClock clock) override { m_clock = std::move(clock); }

private:
    // Sleeps a drain period, cut short by the deadline; false when the deadline came first.
    bool Drain(Clock::time_point deadline) {
        auto until = Clock::now() + std::chrono::nanoseconds(kDrainNs);
        const bool cut = deadline < until;
        if (cut)
            until = deadline;
        std::this_thread::sleep_until(until);
        return !cut;
    }

    // After a read of `got` bytes that began at `startNs`: what the kernel still holds, and
    // whether that count is the whole of it.
    void NoteRead(std::size_t got, int64_t startNs) {
        int queued = 0;
        const bool asked = ::ioctl(m_fd, TIOCINQ, &queued) == 0 && queued >= 0;
        m_last.endNs = m_clock();
        m_last.queued = asked ? static_cast<std::size_t>(queued) : 0;
        // A full tty buffer may hide more bytes behind it, which the tty hands over, perhaps in
        // parts, once the reader has emptied it. The count is whole again when a read after an
        // emptying one finds no more than the line can have brought since.
        const std::size_t seen = got + m_last.queued;
        if (seen >= kTtyShows)
            m_maybeHidden = true;
        else if (m_maybeHidden && m_lastEmptied &&
                 static_cast<double>(seen) <=
                     static_cast<double>(m_last.endNs - m_emptiedNs) * kLineBytesPerNs +
                         kSlackBytes)
            m_maybeHidden = false;
        m_last.countExact = asked && !m_maybeHidden && m_last.endNs - startNs <= kHeldUpNs;
        m_lastEmptied = m_last.queued == 0;
        if (m_lastEmptied)
            m_emptiedNs = m_last.endNs;
        m_drained = m_lastEmptied;
    }

    // The operator's message follows the step that failed (open or set), the reason the cause.
    OpenResult Fail(OpenFailure why, OpenResult result, int err) {
        m_failure = why;
        m_errno = err;
        return result;
    }

    OpenFailure m_failure = OpenFailure::None;
    int m_errno = 0;
    NanoClock m_clock = SteadyNowNs;
    ReadInfo m_last;
    int m_fd = -1;
    bool m_excl = false;
    // Bytes read from the line but not yet asked for: m_ahead[m_aheadBegin, m_aheadEnd). Large
    // enough for a drain period's bytes at once, and a backlog in a few reads.
    uint8_t m_ahead[2048];
    std::size_t m_aheadBegin = 0, m_aheadEnd = 0;
    // The last read() left the driver empty: the next one waits a drain period first.
    bool m_drained = false;
    bool m_lastEmptied = false; // the last read() left nothing queued
    bool m_maybeHidden = false; // the tty's buffer was full: the queue count may fall short
    int64_t m_emptiedNs = 0;    // when a read last left nothing queued
};

} // namespace

OpenFailure OpenFailureOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenFailure::PermissionDenied;
    case EBUSY:
    case ETXTBSY:
        return OpenFailure::InUse;
    case EISDIR:
        return OpenFailure::NotSerial;
    default: // ENOENT, ENXIO, ENODEV, ELOOP, ENOTDIR: nothing usable at the path
        return OpenFailure::NoSuchDevice;
    }
}

const char* OpenFailureText(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::None:
        break;
    case OpenFailure::NoSuchDevice:
        return "no such device";
    case OpenFailure::PermissionDenied:
        return "permission denied";
    case OpenFailure::InUse:
        return "in use";
    case OpenFailure::NotSerial:
        return "not a serial device";
    case OpenFailure::BindingUnreadable:
        return "port binding unreadable";
    }
    return "";
}

OpenResult SerialPort::Open(int n) {
    return OpenPath(SerialDevicePath(n));
}

std::unique_ptr<SerialPort> MakeSerialPort() {
    return std::make_unique<PosixSerialPort>();
}

std::string ComPortName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, n <= 9 ? "COM%d" : "//./COM%d", n);
    return name;
}

std::string PortLinkPath(int n) {
    const std::string dir = WindowsDirectory();
    if (dir.empty())
        return std::string();
    return dir + "/ports/COM" + std::to_string(n);
}

PortDevice ResolvePort(int n, const std::string& portsDir, const std::string& devDir) {
    PortDevice d;
    const std::string onBoard = devDir + "/ttyS" + std::to_string(n - 1);
    if (portsDir.empty()) {
        d.path = onBoard;
        return d;
    }
    d.path = portsDir + "/COM" + std::to_string(n);
    struct stat st;
    if (::lstat(d.path.c_str(), &st) == 0)
        return d; // even when dangling: the operator chose this device and it is missing
    const int err = errno;
    if (err == ENOENT) { // no binding (or no folder at all): the on-board port
        d.path = onBoard;
        return d;
    }
    // A binding may be there but cannot be seen: opening the on-board port instead would send
    // the glove's commands to another device.
    const std::string com = "COM " + std::to_string(n);
    if (err == ENOTDIR)
        d.error = "The ports folder " + portsDir + " is not a folder, so the device of " + com +
                  " is not known and nothing is opened. Remove or rename it (without it, " + com +
                  " is " + onBoard + ").";
    else
        d.error = "The ports folder " + portsDir + " cannot be read (" + std::strerror(err) +
                  "), so the device of " + com +
                  " is not known and nothing is opened. Let this user read it: chmod u+rwx " +
                  portsDir + " (or, as its owner, chmod 755 " + portsDir + ").";
    return d;
}

PortDevice ResolvePortDevice(int n) {
    const std::string link = PortLinkPath(n);
    return ResolvePort(n, link.empty() ? std::string() : FolderOf(link));
}

std::string SerialDevicePath(int n) {
    return ResolvePortDevice(n).path;
}
