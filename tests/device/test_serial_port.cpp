// The serial layer over real pseudo-terminals: naming, exclusive open, raw 8N1, time-outs and
// a device that goes away.
#include "DeviceTestSupport.h"
#include "SerialPort.h"
#include "VirtualPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono;
using glovesim::VirtualPort;

namespace {

milliseconds Since(steady_clock::time_point t) {
    return duration_cast<milliseconds>(steady_clock::now() - t);
}

class SerialPortTest : public ::testing::Test {
protected:
    ScopedWinDir winDir;
    VirtualPort device{PortLinkPath(3)};
    std::unique_ptr<SerialPort> port = MakeSerialPort();

    void SetUp() override {
        ASSERT_TRUE(device.Plug()) << device.Error();
        ASSERT_EQ(port->Open(3), OpenResult::Ok);
    }
};

} // namespace

TEST(SerialPortNames, Win32NameSwitchesToDevicePathFromPortTen) {
    const struct {
        int n;
        const char* name;
    } cases[] = {{1, "COM1"}, {9, "COM9"}, {10, "//./COM10"}, {256, "//./COM256"}};
    for (const auto& c : cases)
        EXPECT_EQ(ComPortName(c.n), c.name);
}

TEST(SerialPortNames, PortOpensItsLinkOrElseTheMatchingTtyS) {
    ScopedWinDir winDir;
    EXPECT_EQ(PortLinkPath(3), winDir.Dir() + "/ports/COM3");
    EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(SerialDevicePath(12), "/dev/ttyS11");
    VirtualPort device(PortLinkPath(12));
    ASSERT_TRUE(device.Plug()) << device.Error();
    EXPECT_EQ(SerialDevicePath(12), PortLinkPath(12));
    EXPECT_EQ(SerialDevicePath(2), "/dev/ttyS1");
}

TEST(SerialPortOpen, FailuresTellMissingAndBusyFromUnconfigurable) {
    ScopedWinDir winDir;
    VirtualPort device(PortLinkPath(4));
    ASSERT_TRUE(device.Plug()) << device.Error();
    auto first = MakeSerialPort();
    ASSERT_EQ(first->Open(4), OpenResult::Ok);
    // The same device twice: refused even for root and within one process.
    auto second = MakeSerialPort();
    EXPECT_EQ(second->Open(4), OpenResult::CannotOpen);
    EXPECT_FALSE(second->IsOpen());
    first->Close();
    EXPECT_EQ(second->Open(4), OpenResult::Ok) << "closing must release the port";

    ASSERT_EQ(::symlink("/nonexistent/ttyUSB9", PortLinkPath(5).c_str()), 0);
    EXPECT_EQ(MakeSerialPort()->Open(5), OpenResult::CannotOpen);

    const std::string plainFile = winDir.Dir() + "/not-a-tty";
    std::ofstream(plainFile) << "x";
    ASSERT_EQ(::symlink(plainFile.c_str(), PortLinkPath(6).c_str()), 0);
    auto notTty = MakeSerialPort();
    EXPECT_EQ(notTty->Open(6), OpenResult::CannotSet);
    EXPECT_FALSE(notTty->IsOpen());
}

TEST_F(SerialPortTest, LineLeftInCookedModeIsMadeRaw8N1) {
    port->Close();
    // A previous user left the line translating and echoing.
    const int fd = ::open(device.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    tio.c_iflag |= ICRNL | IXON | ISTRIP;
    tio.c_lflag |= ICANON | ECHO | ISIG;
    tio.c_cflag |= PARENB | CSTOPB;
    ::cfsetspeed(&tio, B9600);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
    ::close(fd);

    ASSERT_EQ(port->Open(3), OpenResult::Ok);
    const uint8_t bytes[] = {0x0D, 0x0A, 0x11, 0x13, 0x03, 0x7F, 0x00, 0xFF, 0x1A, 0x20};
    ASSERT_TRUE(device.WriteAll(bytes, sizeof bytes));
    uint8_t got[sizeof bytes] = {};
    const ReadResult r = port->Read(got, sizeof got, {1000, 100});
    ASSERT_EQ(r.status, ReadStatus::Complete);
    EXPECT_EQ(0, std::memcmp(got, bytes, sizeof bytes)) << "bytes were translated";
    device.Receive(100);
    EXPECT_EQ(device.Received(), "") << "the line echoed";

    port->Close();
    const int check = ::open(device.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(check, 0);
    ASSERT_EQ(::tcgetattr(check, &tio), 0);
    ::close(check);
    EXPECT_EQ(::cfgetispeed(&tio), speed_t(B115200));
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t(CS8));
}

TEST_F(SerialPortTest, WritesReachTheDevice) {
    EXPECT_TRUE(port->Write("ssss", 4, 1000));
    device.Receive(500, "ssss");
    EXPECT_EQ(device.Received(), "ssss");
}

TEST_F(SerialPortTest, ReadEndsOnTotalOrBetweenByteTimeout) {
    // Win32 rules: the total bounds the whole read; the gap rule starts with the first byte.
    struct Case {
        const char* what;
        std::vector<int> gapsMs; // pause before each byte
        ReadStatus status;
        std::size_t count;
        int minMs, maxMs;
    } cases[] = {
        {"silent line", {}, ReadStatus::TimedOut, 0, 380, 700},
        {"long wait for the first byte", {250, 20, 20, 20}, ReadStatus::Complete, 4, 250, 700},
        {"gaps under 100 ms", {0, 60, 60, 60}, ReadStatus::Complete, 4, 170, 700},
        {"gap over 100 ms", {0, 20, 180, 0}, ReadStatus::TimedOut, 2, 110, 190},
    };
    // A busy machine can hold the writer or the reader back for longer than the gaps under test;
    // such an attempt proves nothing about the port, so a case gets a few attempts and only the
    // last one must hold. A port that breaks a rule fails every attempt.
    const int kAttempts = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            std::thread writer([&] {
                for (int gap : c.gapsMs) {
                    std::this_thread::sleep_for(milliseconds(gap));
                    device.WriteAll("x", 1);
                }
            });
            uint8_t buf[4];
            const auto begin = steady_clock::now();
            const ReadResult r = port->Read(buf, sizeof buf, {400, 100});
            const auto took = Since(begin).count();
            writer.join();
            uint8_t rest[8];
            port->Read(rest, sizeof rest, {150, 100}); // drain what a timed-out read left
            const bool held =
                r.status == c.status && r.count == c.count && took >= c.minMs && took <= c.maxMs;
            if (held || attempt == kAttempts) {
                EXPECT_EQ(r.status, c.status);
                EXPECT_EQ(r.count, c.count);
                EXPECT_GE(took, c.minMs);
                EXPECT_LE(took, c.maxMs);
                break;
            }
        }
    }
}

TEST_F(SerialPortTest, BytesAfterTheDriverRanDryAreReadEvenWithoutWaiting) {
    // A read that emptied the driver makes the next one wait before reading; with no time to
    // wait it must still look, and a burst larger than one read must come whole.
    struct Case {
        std::size_t size;
        int totalMs;
    } cases[] = {{1, 0}, {20, 0}, {600, 0}, {1, 300}, {600, 300}};
    // The pseudo-terminal hands written bytes over a moment later: a zero-wait read that came
    // too soon is tried again after a longer pause; a port that never looks fails every time.
    const int kAttempts = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, " << c.totalMs << " ms");
        std::string sent(c.size, '\0');
        for (std::size_t i = 0; i < c.size; ++i)
            sent[i] = static_cast<char>('a' + i % 26);
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            device.WriteAll(sent.data(), sent.size());
            std::this_thread::sleep_for(milliseconds(c.totalMs == 0 ? 20 * attempt : 0));
            std::string got(c.size, '\0');
            const ReadResult r =
                port->Read(reinterpret_cast<uint8_t*>(got.data()), got.size(), {c.totalMs, 0});
            if (r.status != ReadStatus::Complete && attempt < kAttempts) {
                uint8_t rest[1024];
                port->Read(rest, sizeof rest, {150, 100}); // drain before trying again
                continue;
            }
            EXPECT_EQ(r.status, ReadStatus::Complete);
            EXPECT_EQ(got, sent);
            break;
        }
    }
}

// What a read tells the line model: the bytes the kernel still holds, whether that count is all
// of it (a tty shows at most 4095 bytes and hands over the rest only once those are read), and
// that after a read that emptied the line the next one waits a drain period.
TEST_F(SerialPortTest, ReadsSayWhatTheKernelStillHoldsAndWhenItMayHoldMore) {
    uint8_t buffer[4096];
    auto readAll = [&](std::size_t size) {
        const ReadResult r = port->Read(buffer, size, {2000, 500});
        EXPECT_EQ(r.status, ReadStatus::Complete);
        return r.count;
    };
    std::vector<uint8_t> bytes(10000, 0x55);
    // A few bytes at a time are counted exactly (unless the read itself was held up: a
    // busy machine gets a few tries).
    auto smallReadsAreExact = [&] {
        for (int attempt = 0; attempt < 5; ++attempt) {
            EXPECT_TRUE(device.WriteAll(bytes.data(), 200));
            std::this_thread::sleep_for(milliseconds(20)); // the pseudo-terminal hands them over
            EXPECT_EQ(readAll(20), 20u);
            const ReadInfo read = port->LastRead();
            EXPECT_EQ(read.queued, 0u);
            EXPECT_EQ(port->Buffered(), 180u);
            EXPECT_EQ(readAll(180), 180u);
            if (read.countExact)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(smallReadsAreExact());

    // A backlog larger than the tty shows: no count is called exact until it has been read.
    ASSERT_TRUE(device.WriteAll(bytes.data(), bytes.size()));
    std::this_thread::sleep_for(milliseconds(50));
    ASSERT_EQ(readAll(20), 20u);
    EXPECT_GT(port->LastRead().queued, 0u);
    std::size_t taken = 20;
    while (taken < bytes.size()) {
        if (port->LastRead().countExact) {
            ADD_FAILURE() << "called exact with " << bytes.size() - taken << " bytes left, "
                          << port->Buffered() + port->LastRead().queued << " of them counted";
            break;
        }
        taken += readAll(std::min<std::size_t>(1000, bytes.size() - taken));
    }
    EXPECT_TRUE(smallReadsAreExact()) << "the counts stay short after the backlog";

    // The line was emptied: the next read waits a drain period, then takes what came meanwhile.
    const int64_t emptied = port->LastRead().endNs;
    ASSERT_TRUE(device.WriteAll(bytes.data(), 40));
    ASSERT_EQ(readAll(40), 40u);
    EXPECT_GE(port->LastRead().endNs - emptied, kDrainNs);
}

TEST_F(SerialPortTest, DeviceGoneIsReportedAtOnceNotAsTimeout) {
    device.Unplug();
    for (int attempt = 0; attempt < 2; ++attempt) {
        uint8_t b;
        const auto begin = steady_clock::now();
        const ReadResult r = port->Read(&b, 1, {2000, 100});
        EXPECT_EQ(r.status, ReadStatus::Gone);
        EXPECT_LT(Since(begin).count(), 200);
    }
    EXPECT_FALSE(port->Write("eeee", 4, 200));
    port->Close();
    EXPECT_EQ(port->Open(3), OpenResult::CannotOpen);
    ASSERT_TRUE(device.Plug()) << device.Error();
    EXPECT_EQ(port->Open(3), OpenResult::Ok) << "the link leads to the new device";
}
