// A pseudo-terminal that plays a glove's serial device, reachable through a symbolic link
// (WindowsDirectory()/ports/COMn). The master side is the glove; the program opens the link.
#pragma once

#include <cstddef>
#include <string>

namespace glovesim {

class VirtualPort {
public:
    explicit VirtualPort(std::string linkPath);
    ~VirtualPort(); // unplugs and removes the link if it still points at this device
    VirtualPort(const VirtualPort&) = delete;
    VirtualPort& operator=(const VirtualPort&) = delete;

    // Creates a fresh pseudo-terminal in raw mode and points the link at it (atomically, so a
    // reader never sees a missing link while a stale one is replaced). False with Error().
    bool Plug();
    // Closes the pseudo-terminal, as if the cable were pulled: the program's side sees a
    // hang-up. The link stays but leads nowhere until the next Plug(): the system soon gives
    // the freed terminal number to someone else, whose terminal must not be opened through it.
    void Unplug();
    // Removes the link, but only when it is still the one this port made.
    void RemoveLink();

    bool IsPlugged() const { return m_master >= 0; }
    int MasterFd() const { return m_master; } // non-blocking
    const std::string& DevicePath() const { return m_device; }
    const std::string& LinkPath() const { return m_link; }
    const std::string& Error() const { return m_error; }

    // Test helpers on the glove side. Write blocks until all is written or `timeoutMs` pass.
    bool WriteAll(const void* data, std::size_t size, int timeoutMs = 2000);
    // Reads what the program sent during `ms` milliseconds (stops early once `until` has
    // been seen, when given) and appends it to Received().
    void Receive(int ms, const std::string& until = std::string());
    const std::string& Received() const { return m_received; }

private:
    bool PointLinkAt(const std::string& target);

    std::string m_link;
    std::string m_device;
    std::string m_target; // what the link was last pointed at by this port
    std::string m_error;
    std::string m_received;
    int m_master = -1;
    // Held open so that the master never sees a hang-up while the program has the line closed.
    int m_slave = -1;
};

} // namespace glovesim
