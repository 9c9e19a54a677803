/*
 * Builds one snapshot of the machine's serial devices and turns it into text for people.
 * DiscoverSerialDevices goes through sysfs, then the by-id links, then the COMn links, and joins
 * the three by the resolved path of the device node, so links match by where they lead and not by
 * how they are written. DescribePort reads a finished snapshot and asks ResolvePort only when that
 * holds no link for the port. Nothing is kept between calls.
 */
#include "SerialDiscovery.h"

#include "PathTools.h"
#include "SerialPort.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder that cannot be opened gives the same empty list as an empty one, so a missing by-id or
// ports folder just adds nothing. Sorting matters because readdir() promises no order, and two
// scans of an unchanged machine must compare equal.
std::vector<std::string> ListDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// First line of a sysfs attribute, without its line end; empty when unreadable.
std::string ReadAttr(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Fills the USB fields from the nearest ancestor of the tty's device that is a USB device
// (the one with idVendor), staying inside the sysfs tree.
void ReadUsbInfo(const std::string& sysRoot, const std::string& deviceDir, SerialDevice& d) {
    // The "device" entry is a symbolic link, so it is resolved first: the parents of the path as
    // written would lead through class/tty, not up the device tree. The root is resolved too, or
    // the prefix test below could fail on a root that is itself a link.
    std::string dir = ResolvedPath(deviceDir);
    const std::string top = ResolvedPath(sysRoot);
    while (!dir.empty() && dir.size() > top.size() && dir.compare(0, top.size(), top) == 0) {
        if (Exists(dir + "/idVendor")) {
            d.vendorId = ReadAttr(dir + "/idVendor");
            d.productId = ReadAttr(dir + "/idProduct");
            d.manufacturer = ReadAttr(dir + "/manufacturer");
            d.product = ReadAttr(dir + "/product");
            d.serial = ReadAttr(dir + "/serial");
            return;
        }
        dir = FolderOf(dir);
    }
}

// "COM<n>" with n in 1..256, else 0.
int ComNumber(const std::string& name) {
    // The length limit allows one to three digits, so n stays below 1000 and cannot overflow.
    // "COM12" gives 1, then 12; "COM300" reaches 300 and is turned down by the range test at the
    // end.
    if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "COM") != 0)
        return 0;
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 256 ? n : 0;
}

} // namespace

bool SerialDevice::operator==(const SerialDevice& o) const {
    // SerialScan's comparison rests on this one: a field left out here would let its change pass
    // unnoticed. The COM numbers compare in order, which works because they are added in ascending
    // order.
    return path == o.path && byId == o.byId && vendorId == o.vendorId && productId == o.productId &&
           manufacturer == o.manufacturer && product == o.product && serial == o.serial &&
           fromPortLink == o.fromPortLink && comPorts == o.comPorts;
}

// The pointer leads into `devices`, so it is good only while this scan lives and its list is not
// changed.
const SerialDevice* SerialScan::DeviceOfPort(int com) const {
    for (const SerialDevice& d : devices)
        if (std::find(d.comPorts.begin(), d.comPorts.end(), com) != d.comPorts.end())
            return &d;
    return nullptr;
}

SerialScan DiscoverSerialDevices(const DiscoveryRoots& roots) {
    SerialScan scan;
    // Resolved node path -> index in scan.devices, to match by-id and ports links to devices.
    std::map<std::string, std::size_t> byReal;

    const std::string classDir = roots.sys + "/class/tty";
    for (const std::string& name : ListDir(classDir)) {
        const std::string entry = classDir + "/" + name;
        // Virtual consoles and ptys have no device behind them; an 8250 port that the
        // kernel reserves without a UART there reports type 0.
        if (!Exists(entry + "/device") || ReadAttr(entry + "/type") == "0")
            continue;
        std::string node = name;
        std::replace(node.begin(), node.end(), '!', '/'); // sysfs spells '/' in names as '!'
        SerialDevice d;
        d.path = roots.dev + "/" + node;
        const std::string real = ResolvedPath(d.path);
        if (real.empty())
            continue; // gone from /dev already, or not yet there
        ReadUsbInfo(roots.sys, entry + "/device", d);
        // An index, not a pointer, because push_back may move the elements.
        byReal[real] = scan.devices.size();
        scan.devices.push_back(d);
    }

    const std::string byIdDir = roots.dev + "/serial/by-id";
    for (const std::string& name : ListDir(byIdDir)) {
        // A dangling link resolves to an empty path, which is never a key here. When several links
        // lead to one device, the first in name order is kept, so the choice does not change from
        // scan to scan.
        const auto it = byReal.find(ResolvedPath(byIdDir + "/" + name));
        if (it != byReal.end() && scan.devices[it->second].byId.empty())
            scan.devices[it->second].byId = byIdDir + "/" + name;
    }

    if (!roots.portsDir.empty()) {
        std::vector<std::string> names = ListDir(roots.portsDir);
        std::vector<std::pair<int, std::string>> links;
        for (const std::string& name : names)
            if (const int n = ComNumber(name))
                links.emplace_back(n, roots.portsDir + "/" + name);
        // ListDir sorts as text, which puts COM10 before COM2. Sorting by number here keeps both
        // the bindings and each device's comPorts ascending.
        std::sort(links.begin(), links.end());
        for (const auto& [n, link] : links) {
            PortBinding b;
            b.com = n;
            b.target = LinkTarget(link);
            if (b.target.empty())
                continue; // not a link: nothing the program would open through it
            const std::string real = ResolvedPath(link);
            b.present = !real.empty();
            // Dangling links are recorded too, so that DescribePort can say "not plugged in"
            // instead of falling back to the on-board port.
            scan.bindings.push_back(b);
            if (!b.present)
                continue;
            auto it = byReal.find(real);
            // The sysfs pass did not list this node, as with a pseudo-terminal. Entering it in
            // byReal lets a second link to the same node add its number to this device instead of
            // making another.
            if (it == byReal.end()) {
                SerialDevice d;
                d.path = real;
                d.fromPortLink = true;
                it = byReal.emplace(real, scan.devices.size()).first;
                scan.devices.push_back(d);
            }
            scan.devices[it->second].comPorts.push_back(n);
        }
    }
    // This has to come last, since it makes the indices in byReal wrong.
    std::sort(scan.devices.begin(), scan.devices.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });
    return scan;
}

std::string DescribeDevice(const SerialDevice& d) {
    std::string text;
    if (!d.vendorId.empty()) {
        std::string name = d.manufacturer;
        if (!d.product.empty())
            name += (name.empty() ? "" : " ") + d.product;
        // With neither maker nor product text, the ids stand in: "1234" and "abcd" give
        // "1234:abcd".
        if (name.empty())
            name = d.vendorId + ":" + d.productId;
        text = "USB Serial \u2014 " + name;
        if (!d.serial.empty())
            text += ", serial " + d.serial;
    } else if (d.fromPortLink) {
        text = "Virtual port";
    } else {
        text = "Serial port";
    }
    text += " (" + d.path + ")";
    for (std::size_t i = 0; i < d.comPorts.size(); ++i)
        text += (i == 0 ? " on COM " : ", ") + std::to_string(d.comPorts[i]);
    return text;
}

DiscoveryRoots SystemDiscoveryRoots() {
    DiscoveryRoots roots;
    // Port 1 serves only to find the folder that holds the links. If there is no such path,
    // portsDir stays empty and no links are looked for.
    const std::string link = PortLinkPath(1);
    if (!link.empty())
        roots.portsDir = FolderOf(link);
    return roots;
}

std::string DescribePort(int com, const SerialScan& scan, const DiscoveryRoots& roots) {
    const std::string port = "COM " + std::to_string(com) + ": ";
    for (const PortBinding& b : scan.bindings) {
        if (b.com != com)
            continue;
        const SerialDevice* d = scan.DeviceOfPort(com);
        // The scan gives each link that resolves a device, so a port whose link is present is
        // found here; a dangling one goes on to the line below.
        if (b.present && d)
            return port + DescribeDevice(*d) + ", present";
        return port + b.target + ", not plugged in";
    }
    // A folder that cannot be read shows no bindings, but one may be there.
    const PortDevice bound = ResolvePort(com, roots.portsDir, roots.dev);
    if (!bound.error.empty())
        return port + bound.error;
    // COM numbers start at 1 and ttyS numbers at 0, so COM 1 is ttyS0. Ports that the scan passed
    // over, such as those of type 0, are reported as not there.
    const std::string onBoard = roots.dev + "/ttyS" + std::to_string(com - 1);
    for (const SerialDevice& d : scan.devices)
        if (d.path == onBoard)
            return port + DescribeDevice(d) + ", present (no device picked)";
    return port + onBoard + ", not there (no device picked)";
}
