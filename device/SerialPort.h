// The glove's serial line: open port n exclusively, 115200 8N1 raw, reads bounded by a total
// time-out and a time-out between two bytes, writes, close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens port `n` for exclusive use and sets 115200 baud, 8 data bits, no parity, one stop
    // bit, raw bytes. On failure the port stays closed.
    virtual OpenResult Open(int n) = 0;
    virtual ReadResult Read(uint8_t* buffer, std::size_t size, const SerialTimeouts& t) = 0;
    // Returns false when not every byte could be written within `timeoutMs`.
    virtual bool Write(const void* data, std::size_t size, int timeoutMs) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

// The port implementation of this platform.
std::unique_ptr<SerialPort> MakeSerialPort();

// The Win32 device name of port n: "COM9", but "//./COM10" from 10 on.
std::string ComPortName(int n);
// Where an operator points port n at a device: WindowsDirectory()/ports/COMn (a symbolic link).
std::string PortLinkPath(int n);
// The device port n opens: the target of its link when there is one, else /dev/ttyS<n-1>.
std::string SerialDevicePath(int n);
