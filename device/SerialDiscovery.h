// Which serial devices this machine has: kernel tty devices with hardware behind them (from
// sysfs), their stable /dev/serial/by-id names, and the devices that ports/COMn links already
// name (a virtual glove's pseudo-terminal, say). Works without a udev daemon: sysfs and /dev are
// read directly, and the roots are parameters so that a fake tree can stand in for them.
#pragma once

#include <string>
#include <vector>

struct SerialDevice {
    std::string path; // the kernel's node, e.g. /dev/ttyUSB0, or what a ports link resolves to
    std::string byId; // its /dev/serial/by-id link, empty when it has none
    // USB adapters only; empty otherwise.
    std::string vendorId, productId, manufacturer, product, serial;
    bool fromPortLink = false; // found only because a ports/COMn link names it
    std::vector<int> comPorts; // the COM numbers whose links name this device, ascending

    // What a ports link should name: the by-id path, which survives replugging, else `path`.
    const std::string& StablePath() const { return byId.empty() ? path : byId; }
    bool operator==(const SerialDevice& o) const;
};

// A ports/COMn link, present or dangling.
struct PortBinding {
    int com = 0;
    std::string target;   // as written in the link
    bool present = false; // the link resolves to an existing device
    bool operator==(const PortBinding& o) const {
        return com == o.com && target == o.target && present == o.present;
    }
};

struct SerialScan {
    std::vector<SerialDevice> devices; // sorted by path
    std::vector<PortBinding> bindings; // sorted by COM number
    bool operator==(const SerialScan& o) const {
        return devices == o.devices && bindings == o.bindings;
    }
    bool operator!=(const SerialScan& o) const { return !(*this == o); }
    // The device a COM number's link names, or nullptr.
    const SerialDevice* DeviceOfPort(int com) const;
};

struct DiscoveryRoots {
    std::string sys = "/sys";
    std::string dev = "/dev";
    std::string portsDir; // the directory of COMn links; empty: none
};

// /sys, /dev and the program's ports folder.
DiscoveryRoots SystemDiscoveryRoots();

SerialScan DiscoverSerialDevices(const DiscoveryRoots& roots);

// One line for a picker: "USB Serial — FTDI FT232R, serial A1B2C3 (/dev/ttyUSB0)".
std::string DescribeDevice(const SerialDevice& d);

// Which device port `com` opens and whether it is there now, for the glove list:
// "COM 3: USB Serial — FTDI FT232R (/dev/ttyUSB0) on COM 3, present". Without a link the port
// is the on-board <dev>/ttyS<com-1>; a ports folder that cannot be read is said so, with the fix.
std::string DescribePort(int com, const SerialScan& scan, const DiscoveryRoots& roots);
