// A throw-away sysfs and /dev tree with serial devices in it, for discovery and binding tests.
#pragma once

#include "ScratchDir.h"
#include "SerialDiscovery.h"

#include <string>

namespace devtest {

class FakeSerialTree {
public:
    FakeSerialTree();

    // A USB adapter: its USB device, interface and tty in sysfs, its node in /dev, and a
    // by-id link when `byIdName` is not empty.
    void AddUsb(const std::string& tty, const std::string& vid, const std::string& pid,
                const std::string& maker, const std::string& product, const std::string& serial,
                const std::string& byIdName);
    // An on-board port (no USB ancestor); `type` is the UART type the kernel reports.
    void AddOnBoard(const std::string& tty, const std::string& type = "4");
    // A tty without a device behind it (a virtual console).
    void AddVirtualTty(const std::string& tty);
    void RemoveSysEntry(const std::string& tty);
    void RemoveNode(const std::string& tty);
    // A by-id link that leads nowhere.
    void AddDanglingById(const std::string& name, const std::string& missingTty);
    void Link(const std::string& target, const std::string& linkPath);

    DiscoveryRoots Roots() const { return {Sys(), Dev(), Ports()}; }
    std::string Sys() const { return m_root + "/sys"; }
    std::string Dev() const { return m_root + "/dev"; }
    std::string Ports() const { return m_root + "/ports"; }
    std::string ById(const std::string& name) const { return Dev() + "/serial/by-id/" + name; }

private:
    ScratchDir m_scratch{"velmara-tree"}; // removes the whole tree
    const std::string m_root = m_scratch.Path();
};

void WriteFile(const std::string& path, const std::string& text);
void MakeDirs(const std::string& dir);

} // namespace devtest
