// The glove's serial line: open port n exclusively, 115200 8N1 raw, reads bounded by a total
// time-out and a time-out between two bytes, writes, close.
#pragma once

#include "SteadyClock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// After a read that emptied the line, the port waits this long before it reads again and then
// takes everything that arrived meanwhile: about 200 wake-ups a second instead of one per packet
// (the tty wakes a waiting reader at every arrival, whatever VMIN and VTIME say). Receive times
// come from the line model, not from the moment of the read, so the wait costs no accuracy. It
// adds up to this much latency: with the OSC sender's 2 ms pass, packet to OSC stays at 7 ms at
// the 99th percentile, inside the 10 ms a stream to VR allows (docs/benchmarks.md).
constexpr int64_t kDrainNs = 5'000'000;

// What the last system read saw.
struct ReadInfo {
    int64_t endNs = 0;       // when it ended, after the kernel's queue was asked, on the clock
    std::size_t queued = 0;  // bytes the kernel still held then
    bool countExact = false; // false when the kernel may hold more than it said (its tty
                             // buffer was full) or the read was held up (endNs is then late)
};

// Read time-outs in milliseconds. A read returns after `totalMs` at the latest, and as soon as
// more than `intervalMs` pass between two bytes once the first byte has arrived.
struct SerialTimeouts {
    int totalMs = 4000;
    int intervalMs = 100;
};

enum class ReadStatus {
    Complete, // every requested byte arrived
    TimedOut, // a time-out ended the read; `count` bytes arrived
    Gone,     // the device went away (hang-up, end of file, I/O error)
};

struct ReadResult {
    std::size_t count = 0;
    ReadStatus status = ReadStatus::Complete;
};

enum class OpenResult {
    Ok,
    CannotOpen, // missing, busy (held by another user) or not accessible
    CannotSet,  // opened, but not a serial line or its settings were refused
};

// Why an open failed, for the operator and the link's state.
enum class OpenFailure {
    None,
    NoSuchDevice,      // nothing at the path, or a link that leads nowhere
    PermissionDenied,  // the device exists but this user may not open it
    InUse,             // another program (or another run of this one) holds it
    NotSerial,         // it opened, but it is not a serial line or refused the settings
    BindingUnreadable, // the ports folder cannot be read: which device is meant is unknown
};
// The reason for an open() that failed with `error` (an errno value).
OpenFailure OpenFailureOf(int error);
// "no such device", "permission denied", "in use", "not a serial device", "port binding
// unreadable" (or "" for None).
const char* OpenFailureText(OpenFailure failure);

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens the device at `path` for exclusive use and sets 115200 baud, 8 data bits, no
    // parity, one stop bit, raw bytes. On failure the port stays closed and LastFailure() says
    // why.
    virtual OpenResult OpenPath(const std::string& path) = 0;
    // The same for port n's device (SerialDevicePath).
    OpenResult Open(int n);
    virtual OpenFailure LastFailure() const = 0;
    // The errno of the call that made the last open fail (0 when none or unknown).
    virtual int LastErrno() const { return 0; }
    virtual ReadResult Read(uint8_t* buffer, std::size_t size, const SerialTimeouts& t) = 0;
    // Returns false when not every byte could be written within `timeoutMs`.
    virtual bool Write(const void* data, std::size_t size, int timeoutMs) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Bytes taken from the line by the last system read but not yet handed out by Read.
    virtual std::size_t Buffered() const = 0;
    virtual ReadInfo LastRead() const = 0;
    virtual void SetClock(NanoClock clock) = 0;
};

// The port implementation of this platform.
std::unique_ptr<SerialPort> MakeSerialPort();

// The Win32 device name of port n: "COM9", but "//./COM10" from 10 on.
std::string ComPortName(int n);
// Where an operator points port n at a device: WindowsDirectory()/ports/COMn (a symbolic link).
std::string PortLinkPath(int n);
// Which device port n leads to.
struct PortDevice {
    // What to open: the ports/COMn link when there is one, /dev/ttyS<n-1> only when there is
    // none; the link's path when the folder cannot be read (never another device).
    std::string path;
    // Set when the ports folder cannot be read, so that whether a binding exists is unknown:
    // nothing may be opened. Names the folder and the fix.
    std::string error;
};
// Port n's device, its links in `portsDir` (empty: none) and the on-board ports in `devDir`.
PortDevice ResolvePort(int n, const std::string& portsDir, const std::string& devDir = "/dev");
// The same for the program's ports folder, WindowsDirectory()/ports.
PortDevice ResolvePortDevice(int n);
// ResolvePortDevice(n).path.
std::string SerialDevicePath(int n);
