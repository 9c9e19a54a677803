// Serial device discovery over a fake sysfs and /dev tree, the watcher that reports changes,
// and binding a COM number to a device.
#include "ComBinding.h"
#include "FakeSerialTree.h"
#include "SerialWatcher.h"
#include "VirtualPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

using devtest::FakeSerialTree;

namespace {

// The by-id name that the fixture gives ttyUSB0. Tests compare it with both scan results and link
// text, so the string must stay the same everywhere.
const char* kFtdiId = "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";

// Follows every link down to the final node. A dangling link or a missing path gives an empty
// string.
std::string Real(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// Reads one link level only, as written. readlink adds no terminating zero, hence the length n. It
// fails on a plain file as well as on a missing path, and both come back as an empty string.
std::string LinkText(const std::string& path) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

// The result points into s.devices, so the scan must outlive it. Callers that use the device
// afterwards keep the scan in a local variable first.
const SerialDevice* Find(const SerialScan& s, const std::string& path) {
    for (const SerialDevice& d : s.devices)
        if (d.path == path)
            return &d;
    return nullptr;
}

// An FTDI adapter with a by-id link, a CH340 without one, an on-board port, a reserved 8250
// slot without a UART, a virtual console and a dangling by-id link.
class DiscoveryTest : public ::testing::Test {
protected:
    // Only ttyS0, ttyUSB0 and ttyUSB1 count as devices here. The sizes 3 and 4 expected further
    // down are built on that, so another usable device in this list would shift them.
    void SetUp() override {
        tree.AddUsb("ttyUSB0", "0403", "6001", "FTDI", "FT232R USB UART", "A1B2C3", kFtdiId);
        tree.AddUsb("ttyUSB1", "1a86", "7523", "", "", "", "");
        tree.AddOnBoard("ttyS0");
        tree.AddOnBoard("ttyS1", "0");
        tree.AddVirtualTty("tty1");
        tree.AddDanglingById("usb-Gone_Adapter-if00", "ttyUSB7");
    }
    FakeSerialTree tree;
};

TEST_F(DiscoveryTest, ListsDevicesWithHardwareAndTheirStableNames) {
    const SerialScan scan = DiscoverSerialDevices(tree.Roots());
    SerialDevice ftdi;
    ftdi.path = tree.Dev() + "/ttyUSB0";
    ftdi.byId = tree.ById(kFtdiId);
    ftdi.vendorId = "0403";
    ftdi.productId = "6001";
    ftdi.manufacturer = "FTDI";
    ftdi.product = "FT232R USB UART";
    ftdi.serial = "A1B2C3";
    SerialDevice ch340;
    ch340.path = tree.Dev() + "/ttyUSB1";
    ch340.vendorId = "1a86";
    ch340.productId = "7523";
    SerialDevice onBoard;
    onBoard.path = tree.Dev() + "/ttyS0";
    // Vector equality also checks the order: ttyS0, ttyUSB0, ttyUSB1. Fields not set above, such
    // as byId for the CH340, are expected to hold their defaults.
    EXPECT_EQ(scan.devices, (std::vector<SerialDevice>{onBoard, ftdi, ch340}));
    EXPECT_TRUE(scan.bindings.empty());
    EXPECT_EQ(ftdi.StablePath(), tree.ById(kFtdiId));
    EXPECT_EQ(ch340.StablePath(), tree.Dev() + "/ttyUSB1");
}

TEST_F(DiscoveryTest, ADeviceLeavingBetweenTwoScansIsGoneFromTheSecond) {
    tree.AddUsb("ttyACM0", "2341", "0043", "Arduino", "Uno", "", "usb-Arduino_Uno-if00");
    // The scan is a temporary that lives until the end of this statement, so the pointer may be
    // compared with null here but not kept.
    ASSERT_NE(Find(DiscoverSerialDevices(tree.Roots()), tree.Dev() + "/ttyACM0"), nullptr);
    // The kernel removes the node first and the sysfs entry after it: neither half alone
    // makes a device.
    tree.RemoveNode("ttyACM0");
    const SerialScan half = DiscoverSerialDevices(tree.Roots());
    EXPECT_EQ(Find(half, tree.Dev() + "/ttyACM0"), nullptr);
    // The three left are the fixture's own devices; the ttyACM0 sysfs entry still exists at this
    // point but adds nothing.
    EXPECT_EQ(half.devices.size(), 3u);
    tree.RemoveSysEntry("ttyACM0");
    EXPECT_EQ(DiscoverSerialDevices(tree.Roots()).devices.size(), 3u);
}

TEST_F(DiscoveryTest, PortLinksNameDevicesVirtualGlovesIncluded) {
    glovesim::VirtualPort glove(tree.Ports() + "/COM21");
    ASSERT_TRUE(glove.Plug()) << glove.Error();
    tree.Link(tree.ById(kFtdiId), tree.Ports() + "/COM3");
    tree.Link(tree.Dev() + "/ttyUSB0", tree.Ports() + "/COM4"); // the same adapter again
    tree.Link(tree.Dev() + "/ttyUSB7", tree.Ports() + "/COM5"); // unplugged
    tree.Link(tree.Dev() + "/ttyS0", tree.Ports() + "/COM0");   // not a port number
    tree.Link(tree.Dev() + "/ttyS0", tree.Ports() + "/COM3x");
    devtest::WriteFile(tree.Ports() + "/COM6", "not a link");

    const SerialScan scan = DiscoverSerialDevices(tree.Roots());
    // Bindings come in order of port number and hold the target as the link spells it, so COM3
    // shows the by-id path and COM4 the kernel name. The flag tells whether the target is there.
    // COM0, COM3x and the plain file COM6 give no entry.
    const std::vector<PortBinding> want = {
        {3, tree.ById(kFtdiId), true},
        {4, tree.Dev() + "/ttyUSB0", true},
        {5, tree.Dev() + "/ttyUSB7", false},
        {21, glove.DevicePath(), true},
    };
    EXPECT_EQ(scan.bindings, want);
    const SerialDevice* ftdi = Find(scan, tree.Dev() + "/ttyUSB0");
    ASSERT_NE(ftdi, nullptr);
    EXPECT_EQ(ftdi->comPorts, (std::vector<int>{3, 4}));
    // Compares addresses: the port lookup must lead to the very element of scan.devices that Find
    // returned, not to an equal copy.
    EXPECT_EQ(scan.DeviceOfPort(4), ftdi);
    EXPECT_EQ(scan.DeviceOfPort(5), nullptr);
    // The binding keeps DevicePath() as its target, while the device itself is listed under the
    // resolved path, so the lookup has to resolve it first.
    const SerialDevice* pty = Find(scan, Real(glove.DevicePath()));
    ASSERT_NE(pty, nullptr);
    EXPECT_TRUE(pty->fromPortLink);
    EXPECT_EQ(pty->comPorts, std::vector<int>{21});
    // Three from the fixture plus the pseudo-terminal. COM3 and COM4 lead to one adapter, which
    // counts once, and the missing target of COM5 adds none.
    EXPECT_EQ(scan.devices.size(), 4u);

    glove.Unplug(); // the link stays but leads nowhere
    const SerialScan after = DiscoverSerialDevices(tree.Roots());
    EXPECT_EQ(Find(after, Real(glove.DevicePath())), nullptr);
    EXPECT_EQ(after.devices.size(), 3u);
}

TEST(DescribeDeviceTest, NamesWhatTheOperatorRecognises) {
    struct Case {
        SerialDevice d;
        const char* text;
    };
    // Every device made here has the ids 0403:6001, so a case that prints them shows that the
    // fallback was taken, not that the ids differ.
    auto usb = [](const char* maker, const char* product, const char* serial) {
        SerialDevice d;
        d.path = "/dev/ttyUSB0";
        d.vendorId = "0403";
        d.productId = "6001";
        d.manufacturer = maker;
        d.product = product;
        d.serial = serial;
        return d;
    };
    SerialDevice bound = usb("FTDI", "FT232R", "");
    bound.comPorts = {3, 7};
    SerialDevice onBoard;
    onBoard.path = "/dev/ttyS0";
    SerialDevice pty;
    pty.path = "/dev/pts/4";
    pty.fromPortLink = true;
    pty.comPorts = {21};
    // The ids stand in only when both maker and product are empty: "Uno" without a maker is
    // printed alone. Serial and port list are left out when empty, and ports 3 and 7 are joined as
    // "COM 3, 7".
    const Case cases[] = {
        {usb("FTDI", "FT232R", "A1B2C3"),
         "USB Serial \u2014 FTDI FT232R, serial A1B2C3 (/dev/ttyUSB0)"},
        {usb("", "", ""), "USB Serial \u2014 0403:6001 (/dev/ttyUSB0)"},
        {usb("", "Uno", ""), "USB Serial \u2014 Uno (/dev/ttyUSB0)"},
        {bound, "USB Serial \u2014 FTDI FT232R (/dev/ttyUSB0) on COM 3, 7"},
        {onBoard, "Serial port (/dev/ttyS0)"},
        {pty, "Virtual port (/dev/pts/4) on COM 21"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeDevice(c.d), c.text);
}

TEST_F(DiscoveryTest, EachPortSaysWhichDeviceItOpensAndWhetherItIsThere) {
    tree.Link(tree.ById(kFtdiId), tree.Ports() + "/COM3");
    tree.Link(tree.Dev() + "/ttyUSB7", tree.Ports() + "/COM5");
    const SerialScan scan = DiscoverSerialDevices(tree.Roots());
    const std::string dev = tree.Dev();
    const std::pair<int, std::string> cases[] = {
        {3, "COM 3: USB Serial \u2014 FTDI FT232R USB UART, serial A1B2C3 (" + dev +
                "/ttyUSB0) on COM 3, present"},
        {5, "COM 5: " + dev + "/ttyUSB7, not plugged in"},
        {1, "COM 1: Serial port (" + dev + "/ttyS0), present (no device picked)"},
        {2, "COM 2: " + dev + "/ttyS1, not there (no device picked)"}, // no UART behind it
        {9, "COM 9: " + dev + "/ttyS8, not there (no device picked)"},
    };
    for (const auto& [com, text] : cases)
        EXPECT_EQ(DescribePort(com, scan, tree.Roots()), text);

    // A ports folder that cannot be read hides its bindings: the row says so, never that the
    // port is the on-board one.
    DiscoveryRoots broken = tree.Roots();
    broken.portsDir = tree.Dev() + "/ttyS0/ports"; // a path through a file
    const std::string said = DescribePort(1, DiscoverSerialDevices(broken), broken);
    EXPECT_EQ(said.rfind("COM 1: The ports folder " + broken.portsDir + " is not a folder", 0), 0u)
        << said;
    EXPECT_EQ(said.find("(no device picked)"), std::string::npos) << said;
}

// Collects what the watcher reports, from its worker thread.
struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SerialScan> scans; // guarded by mutex

    // The lambda holds a pointer to this object, so a Reports must be declared before the watcher
    // that uses it and outlive it. The scan is copied, since the reference is only good for the
    // call.
    SerialWatcher::Callback Callback() {
        return [this](const SerialScan& s) {
            std::lock_guard<std::mutex> lock(mutex);
            scans.push_back(s);
            changed.notify_all();
        };
    }
    // Waits (bounded) until `count` reports have come; returns the last one seen.
    bool WaitFor(std::size_t count, SerialScan* last = nullptr) {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is checked before sleeping, so a report that came before this call is not
        // missed.
        const bool ok =
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return scans.size() >= count; });
        // Hands out report number `count` even if more have come: with count 2 and three reports
        // stored, it is scans[1].
        if (ok && last)
            *last = scans[count - 1];
        return ok;
    }
};

TEST_F(DiscoveryTest, WatcherReportsTheFirstScanThenOnlyChanges) {
    Reports reports;
    SerialScan scan;
    {
        // Polls every 20 ms. The inner block ends the watcher before scans is read without the
        // mutex below.
        SerialWatcher watcher(tree.Roots(), reports.Callback(), 20);
        // The first report must be in before the tree changes; otherwise the new adapter could
        // already be part of it and no second report would follow.
        ASSERT_TRUE(reports.WaitFor(1, &scan));
        EXPECT_EQ(scan.devices.size(), 3u);

        tree.AddUsb("ttyACM0", "2341", "0043", "Arduino", "Uno", "", "");
        ASSERT_TRUE(reports.WaitFor(2, &scan));
        EXPECT_NE(Find(scan, tree.Dev() + "/ttyACM0"), nullptr);

        // A poll may fall between these two removals. Half a device is already left out of the
        // scan, so the second step changes nothing and the count stays at three reports.
        tree.RemoveNode("ttyACM0");
        tree.RemoveSysEntry("ttyACM0");
        ASSERT_TRUE(reports.WaitFor(3, &scan));
        EXPECT_EQ(Find(scan, tree.Dev() + "/ttyACM0"), nullptr);
        // A link made for a port counts as a change as well.
        tree.Link(tree.Dev() + "/ttyS0", tree.Ports() + "/COM1");
        ASSERT_TRUE(reports.WaitFor(4, &scan));
        EXPECT_EQ(scan.bindings.size(), 1u);
    }
    // Between the changes it polled many times, but said nothing more.
    EXPECT_EQ(reports.scans.size(), 4u);
}

TEST_F(DiscoveryTest, WatcherStopsAtOnceAndPollsOnRequest) {
    Reports reports;
    const auto start = std::chrono::steady_clock::now();
    {
        // 600000 ms is far beyond the 20 seconds WaitFor allows, so the second report can only
        // come in time through PollNow.
        SerialWatcher watcher(tree.Roots(), reports.Callback(), 600000);
        ASSERT_TRUE(reports.WaitFor(1));
        tree.AddOnBoard("ttyS2");
        watcher.PollNow(); // no waiting for the ten-minute period
        SerialScan scan;
        ASSERT_TRUE(reports.WaitFor(2, &scan));
        EXPECT_NE(Find(scan, tree.Dev() + "/ttyS2"), nullptr);
    }
    // Measured after the block has closed, so the watcher's destruction is included. A stop that
    // sat out the period would take about 600 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

class BindingTest : public DiscoveryTest {
protected:
    // Returns a copy because the scan ends with this function. A missing device is recorded as a
    // failure and yields an empty SerialDevice, as gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    SerialDevice Device(const std::string& tty) {
        const SerialScan scan = DiscoverSerialDevices(tree.Roots());
        const SerialDevice* d = Find(scan, tree.Dev() + "/" + tty);
        EXPECT_NE(d, nullptr) << tty;
        return d ? *d : SerialDevice{};
    }
    std::string Com(int n) { return tree.Ports() + "/COM" + std::to_string(n); }
};

TEST_F(BindingTest, BindingWritesTheStableNameAndNeverTakesAnotherDevicesPort) {
    const SerialDevice ftdi = Device("ttyUSB0");
    const SerialDevice ch340 = Device("ttyUSB1");
    tree.Link(tree.Dev() + "/ttyUSB7", Com(5)); // an adapter that is unplugged now
    devtest::WriteFile(Com(6), "");             // not a link
    struct Case {
        int com;
        const SerialDevice* device;
        bool ok;
        // Expected link text after the call, for refusals too: there it is the earlier target,
        // which shows that nothing was overwritten.
        std::string linkAfter;
    };
    // The rows share one tree and run in order. COM 3 is refused to the CH340 only because the
    // first row gave it to the FTDI adapter.
    const Case cases[] = {
        {3, &ftdi, true, tree.ById(kFtdiId)},       // by-id, into a ports folder not there yet
        {3, &ftdi, true, tree.ById(kFtdiId)},       // again: nothing to do
        {4, &ch340, true, tree.Dev() + "/ttyUSB1"}, // no by-id: the kernel name
        {3, &ch340, false, tree.ById(kFtdiId)},     // taken by the FTDI adapter
        {5, &ftdi, false, tree.Dev() + "/ttyUSB7"}, // taken, though its device is away
        {6, &ftdi, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("COM " + std::to_string(c.com) + " -> " + c.device->path);
        const BindResult r = BindComPort(c.com, Com(c.com), *c.device);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(LinkText(Com(c.com)), c.linkAfter);
        if (c.ok) {
            EXPECT_EQ(r.message, "");
            // The link may hold a by-id name while the device has its kernel path, so both sides
            // are resolved before comparing.
            EXPECT_EQ(Real(Com(c.com)), Real(c.device->path));
        } else {
            EXPECT_NE(r.message.find("COM " + std::to_string(c.com) + " is already bound"),
                      std::string::npos)
                << r.message;
        }
    }
    // A port bound through the kernel name counts as bound to that device.
    EXPECT_TRUE(BindComPort(4, Com(4), ch340).ok);
    const SerialScan scan = DiscoverSerialDevices(tree.Roots());
    EXPECT_EQ(scan.DeviceOfPort(3)->path, ftdi.path);
    EXPECT_EQ(scan.DeviceOfPort(4)->path, ch340.path);
}

} // namespace
