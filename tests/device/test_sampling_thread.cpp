// The sampling thread against a glove played on a pseudo-terminal, started and stopped the way
// the frame does it.
#include "Beep.h"
#include "PluggedGloveTest.h"
#include "VirtualPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono;
using namespace devtest;
using glovesim::Sample;
using glovesim::VirtualPort;

namespace {

const Sample kA{{1000, -2000, 16384}, {100, 300, 500, 700, 900}};
// Acceleration at both extremes and fingers at 0 and 1023, so the ends of the ranges are decoded
// as well as ordinary values.
const Sample kB{{-32767, 32767, 0}, {1023, 0, 512, 1, 1000}};

class SamplingThreadTest : public PluggedGloveTest<3> {
protected:
    void Send(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(device.WriteAll(bytes.data(), bytes.size()));
    }
    void Send(const Sample& s) { Send(PacketBytes(s)); }
    void WaitForStart() {
        device.Receive(3000, "ssss");
        ASSERT_EQ(device.Received(), "ssss");
    }
    bool WaitForPackets(uint64_t n) {
        return WaitUntil([&] { return sampled.Stats().packets >= n; });
    }
};

} // namespace

TEST_F(SamplingThreadTest, OneRunSendsEachCommandOnceAndDecodesEveryPacket) {
    // Only the difference is checked later, so beeps from earlier tests do not matter.
    const uint64_t beeps = BeepCount();
    ASSERT_TRUE(sampled.Start(selected, frame));
    WaitForStart();
    std::vector<Payload> sent;
    for (int i = 0; i < 25; ++i) {
        // Packets 0, 3, 6 and so on up to 24 are kB, nine in all; the other sixteen are kA.
        const Sample& s = i % 3 ? kA : kB;
        Send(s);
        sent.push_back(PayloadOf(s));
    }
    ASSERT_TRUE(WaitForPackets(25));
    const LinkStats stats = sampled.Stats();
    EXPECT_EQ(stats.discarded, 0u);
    EXPECT_EQ(stats.reconnects, 0u);
    sampled.Stop();
    device.Receive(500);
    EXPECT_EQ(device.Received(), "sssseeee");
    EXPECT_EQ(BeepCount(), beeps + 1);
    ExpectSameRecord(sampled.glove, sent);
    ProcessQueued();
    // Refreshes can be merged while one is waiting, so 25 packets may leave as few as one.
    EXPECT_GE(frame.handled, 1);
    EXPECT_TRUE(frame.messages.empty());
}

// A byte that breaks a header match is thrown away with the part already matched and is not tried
// as a new start. After the prefix 0x20, the packet's own 0x20 arrives where 0x0A is due; both are
// dropped, the rest of kA no longer has a header, and 1 + 20 = 21 bytes are lost before kB is
// decoded.
TEST_F(SamplingThreadTest, HeaderScanNeverBacksUp) {
    // Driven without a thread so that every byte's fate is exact.
    struct Case {
        const char* what;
        std::vector<uint8_t> prefix; // sent before one packet of kA, then one of kB follows
        uint64_t packets;
        // Together with packets this accounts for every byte sent. The noise case sends 6 + 2 * 20
        // = 46 bytes: two packets of 20 and 6 discarded.
        uint64_t discarded;
        std::vector<Payload> decoded;
    } cases[] = {
        {"doubled first byte loses the packet", {0x20}, 1, 21, {PayloadOf(kB)}},
        {"header restarting at the third byte", {0x20, 0x0A}, 1, 22, {PayloadOf(kB)}},
        {"noise before a header",
         {0x00, 0xFF, 0x0A, 0x14, 0x20, 0x14},
         2,
         6,
         {PayloadOf(kA), PayloadOf(kB)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh glove and link for each case, so the counters start at zero and the record holds
        // this case's packets alone.
        DataGlove glove;
        glove.comport = 3;
        auto link = std::make_shared<GloveLink>(glove, frame.events);
        SamplingThread t(link, {150, 100});
        ASSERT_TRUE(t.OpenPort());
        std::vector<uint8_t> bytes = c.prefix;
        for (const Sample* s : {&kA, &kB}) {
            const auto p = PacketBytes(*s);
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
        Send(bytes);
        // Every byte is either part of a decoded packet or thrown away.
        for (int i = 0;
             i < 100 && link->Stats().packets * 20 + link->Stats().discarded < bytes.size(); ++i)
            t.ReadPacket();
        // The loop stops as soon as all bytes are accounted for, so no further read waits on the
        // empty line and timeouts can be expected to be 0. The limit of 100 rounds only keeps a
        // failing case from looping forever.
        const LinkStats stats = link->Stats();
        EXPECT_EQ(stats.packets, c.packets);
        EXPECT_EQ(stats.discarded, c.discarded);
        EXPECT_EQ(stats.timeouts, 0u);
        ExpectSameRecord(glove, c.decoded);
    }
}

// The 100 ms limit applies between payload bytes, not between header and payload: the second case
// waits 300 ms there and is still decoded. In the first case the gaps add up to 25 + 16 * 25 = 425
// ms, well within the 3000 ms total.
TEST_F(SamplingThreadTest, SlowLineKeepsPacketsUnlessAGapInsideOneExceeds100ms) {
    struct Case {
        const char* what;
        int gapAfterHeaderMs;
        int gapInPayloadMs; // between every two payload bytes
        int pauseAtByte10Ms;
        bool decoded;
        int totalMs; // long enough for the slowest read of the case
    } cases[] = {
        // Gaps well inside the 100 ms byte time-out and totals well above the line's duration,
        // so that a busy machine's late wake-ups cannot cross either.
        {"25 ms between all bytes", 25, 25, 0, true, 3000},
        {"long wait between header and payload", 300, 0, 0, true, 3000},
        {"payload stalls for 200 ms", 0, 0, 200, false, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessQueued(); // the previous case's last refresh
        frame.handled = 0;
        frame.queued = 0;
        SampledGlove glove(3);
        ASSERT_TRUE(glove.Start(selected, frame, {c.totalMs, 100}));
        selected = &glove.glove;
        device.Receive(2000, "ssss");
        const auto packet = PacketBytes(kA);
        Send({packet.begin(), packet.begin() + 3});
        std::this_thread::sleep_for(milliseconds(c.gapAfterHeaderMs));
        for (std::size_t i = 3; i < packet.size(); ++i) {
            if (i > 3)
                std::this_thread::sleep_for(milliseconds(c.gapInPayloadMs));
            // Index 13 is payload byte 10, after the 3 header bytes. By then 13 bytes have been
            // sent; the stall drops them, and the last 7 arrive without a header, which makes the
            // 20 discarded bytes expected below.
            if (i == 13)
                std::this_thread::sleep_for(milliseconds(c.pauseAtByte10Ms));
            // Bytes go out one at a time so that each sleep becomes a real gap on the line.
            Send(std::vector<uint8_t>{packet[i]});
        }
        auto stats = [&] { return glove.Stats(); };
        ASSERT_TRUE(WaitUntil([&] { return stats().packets == 1 || stats().discarded == 20; }));
        ProcessQueued();
        EXPECT_EQ(frame.queued, c.decoded ? 1 : 0) << "a dropped packet must not be announced";
        Send(kB);
        // The bool adds 1 when the first packet was decoded, so this waits for two packets, or for
        // kB alone after a stall. kB also shows that the scan is back in step.
        ASSERT_TRUE(WaitUntil([&] { return stats().packets >= 1u + c.decoded; }));
        EXPECT_EQ(stats().packets, c.decoded ? 2u : 1u);
        EXPECT_EQ(stats().discarded, c.decoded ? 0u : 20u);
        glove.Stop();
        if (c.decoded)
            ExpectSameRecord(glove.glove, {PayloadOf(kA), PayloadOf(kB)});
        else
            ExpectSameRecord(glove.glove, {PayloadOf(kB)});
    }
}

TEST_F(SamplingThreadTest, OnlyTheGloveOnDisplayNotifiesAndNeverTwiceAtOnce) {
    VirtualPort other{PortLinkPath(4)};
    ASSERT_TRUE(other.Plug()) << other.Error();
    FrameStandIn otherFrame;
    SampledGlove background(4);
    ASSERT_TRUE(sampled.Start(frame));
    ASSERT_TRUE(background.Start(otherFrame));
    // No selected glove is passed to either Start, so the test sets by hand which link is on
    // display; background stays off it for now.
    sampled.link->SetOnDisplay(true);
    WaitForStart();
    other.Receive(3000, "ssss");
    ASSERT_EQ(other.Received(), "ssss");

    // Bursts faster than the handler runs: at most one refresh may wait in the queue.
    std::vector<uint8_t> burst;
    for (int i = 0; i < 200; ++i) {
        const auto p = PacketBytes(i % 2 ? kA : kB);
        burst.insert(burst.end(), p.begin(), p.end());
    }
    // Five rounds of 200 packets give the 1000 that both gloves must reach below.
    for (int round = 0; round < 5; ++round) {
        Send(burst);
        ASSERT_TRUE(other.WriteAll(burst.data(), burst.size()));
        std::this_thread::sleep_for(milliseconds(30)); // the frame is busy painting
        ProcessQueued();
    }
    ASSERT_TRUE(WaitForPackets(1000));
    ASSERT_TRUE(WaitUntil([&] { return background.Stats().packets >= 1000; }));
    ProcessQueued();
    // The three checks belong together: no more than one refresh ever waited, a new one could be
    // posted after the last was handled, and none is left in the queue.
    EXPECT_EQ(frame.maxWaiting, 1);
    EXPECT_GE(frame.handled, 2);
    EXPECT_EQ(frame.handled, frame.queued);
    EXPECT_EQ(otherFrame.queued, 0) << "a glove not on display asked for a repaint";
    EXPECT_GE(background.glove.Snapshot().percent[0], 1.0f) << "but it is still decoded";

    // Selecting the other glove moves the notifications over.
    const int before = frame.queued;
    // The old glove is switched off before the new one is switched on, so the two are never on
    // display together.
    sampled.link->SetOnDisplay(false);
    background.link->SetOnDisplay(true);
    // The first 20 bytes of the burst are exactly one packet, which must lead to exactly one
    // refresh.
    ASSERT_TRUE(other.WriteAll(burst.data(), 20));
    ASSERT_TRUE(WaitUntil([&] { return otherFrame.queued == 1; }));
    Send(burst);
    // 1000 earlier packets plus this burst of 200. Waiting for them ensures the unchanged count
    // below is not simply due to packets still unread.
    ASSERT_TRUE(WaitForPackets(1200));
    EXPECT_EQ(frame.queued, before);
}

// A start that cannot open the device tells the operator once, says why in the link's state,
// sends nothing anywhere and keeps trying until stopped.
TEST_F(SamplingThreadTest, OpenFailureIsPostedOnceAndTheLinkSaysWhy) {
    const std::string plainFile = winDir.Dir() + "/plain";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // any port is opened.
    std::ofstream(plainFile) << "not a serial line";
    ASSERT_EQ(::symlink("/nonexistent/ttyUSB7", PortLinkPath(7).c_str()), 0);
    ASSERT_EQ(::symlink(plainFile.c_str(), PortLinkPath(8).c_str()), 0);
    auto holder = MakeSerialPort(); // another run still owns port 3
    ASSERT_EQ(holder->Open(3), OpenResult::Ok);
    // With a null buffer realpath allocates the result, which is why it is copied and freed.
    char* held = ::realpath(PortLinkPath(3).c_str(), nullptr);
    ASSERT_NE(held, nullptr);
    const std::string heldDevice = held;
    std::free(held);
    struct Case {
        const char* what;
        int comport;
        const char* message;
        OpenFailure reason;
        std::string detail; // the second line: port, device, reason
    } cases[] = {
        {"port held by another run", 3, "Warning: Cannot open selected comport", OpenFailure::InUse,
         "COM3: " + heldDevice + " is in use by "},
        {"device missing", 7, "Warning: Cannot open selected comport", OpenFailure::NoSuchDevice,
         "COM7: /nonexistent/ttyUSB7 is not there: plug the glove's adapter in"},
        {"not a serial line", 8, "Warning: Cannot set selected comport", OpenFailure::NotSerial,
         "COM8: " + plainFile + " is not a serial device."},
    };
    const uint64_t beeps = BeepCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.messages.clear();
        SampledGlove glove(c.comport);
        ASSERT_TRUE(glove.Start(frame, {200, 100}));
        ASSERT_TRUE(WaitUntil([&] { return glove.link->State() == LinkState::CannotOpen; }));
        const LinkStatus st = glove.link->Status();
        EXPECT_EQ(st.reason, c.reason);
        EXPECT_EQ(st.device, PortLinkPath(c.comport));
        // Searching backwards from position 0 tests for a prefix; what follows "in use by "
        // depends on the running process and is left open.
        EXPECT_TRUE(glove.Stats().lastError.rfind(c.detail, 0) == 0) << glove.Stats().lastError;
        // Several retries later: still running, still one message, shown on the GUI thread.
        std::this_thread::sleep_for(milliseconds(700));
        EXPECT_TRUE(glove.thread->m_running);
        EXPECT_TRUE(frame.messages.empty()) << "shown from the worker thread";
        ProcessQueued();
        // The retries during the 700 ms must not have queued a second message.
        ASSERT_EQ(frame.messages.size(), 1u);
        const wxString shown = frame.messages[0];
        EXPECT_EQ(shown.BeforeFirst('\n'), c.message);
        EXPECT_TRUE(shown.AfterFirst('\n').StartsWith(wxString::FromUTF8(c.detail))) << shown;
        glove.Stop();
    }
    holder->Close();
    // This is the far end of the port that was held: a link that could not open it must not have
    // sent a start or stop command there.
    device.Receive(200);
    EXPECT_EQ(device.Received(), "");
    std::string content;
    std::getline(std::ifstream(plainFile), content);
    EXPECT_EQ(content, "not a serial line");
    EXPECT_EQ(BeepCount(), beeps);
}

// Plugging the glove in while the link retries just works.
TEST_F(SamplingThreadTest, CannotOpenTurnsIntoStreamingOnceTheDeviceIsThere) {
    SampledGlove glove(6);
    // Start succeeds although port 6 does not exist yet; the failed open shows only in the link's
    // state.
    ASSERT_TRUE(glove.Start(frame, {200, 100}));
    ASSERT_TRUE(WaitUntil([&] { return glove.link->State() == LinkState::CannotOpen; }));
    VirtualPort late{PortLinkPath(6)};
    ASSERT_TRUE(late.Plug()) << late.Error();
    late.Receive(3000, "ssss");
    ASSERT_EQ(late.Received(), "ssss");
    const auto p = PacketBytes(kA);
    ASSERT_TRUE(late.WriteAll(p.data(), p.size()));
    EXPECT_TRUE(WaitUntil([&] { return glove.link->State() == LinkState::Streaming; }));
    // Read right after the state, so a packet must be counted no later than the link turns to
    // Streaming.
    EXPECT_EQ(glove.Stats().packets, 1u);
    // Stopped explicitly because late is declared after glove and would otherwise be unplugged
    // first, under a running thread.
    glove.Stop();
}

// The operator's reason for each way opening can fail.
TEST(OpenFailureReason, FollowsTheSystemError) {
    // Several errors share one reason: a missing name and a name without a device behind it both
    // mean NoSuchDevice.
    const struct {
        int error;
        OpenFailure reason;
    } cases[] = {
        {ENOENT, OpenFailure::NoSuchDevice},    {ENXIO, OpenFailure::NoSuchDevice},
        {ENODEV, OpenFailure::NoSuchDevice},    {EACCES, OpenFailure::PermissionDenied},
        {EPERM, OpenFailure::PermissionDenied}, {EBUSY, OpenFailure::InUse},
        {EISDIR, OpenFailure::NotSerial},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenFailureOf(c.error), c.reason) << std::strerror(c.error);
}

TEST_F(SamplingThreadTest, StopTakesEffectWithinOnePacketAttempt) {
    ASSERT_TRUE(sampled.Start(selected, frame, {800, 100}));
    WaitForStart();
    Send(kA);
    ASSERT_TRUE(WaitForPackets(1));
    std::this_thread::sleep_for(milliseconds(100)); // now inside a read of a silent line
    const auto took = sampled.Stop();
    // A read in progress need not be cut short: Stop may wait out the full 800 ms attempt, and
    // with 300 ms of slack the limit is 1100 ms.
    EXPECT_LE(took.count(), 800 + 300);
    device.Receive(300);
    // The stop command still goes out, and only once, although the line was silent.
    EXPECT_EQ(device.Received(), "sssseeee");
}

// Puts the mended folder `ready` (its binding COM1 live) where the broken `ports` is, in one
// step: a moment without any folder would mean the on-board port. The two are exchanged where the
// filesystem can do that (not every overlay or network one can); elsewhere a file in the
// folder's place is replaced by a link to `ready`, and a folder that could not be read is opened
// up and its binding replaced by the live one (its old one dangles, so the retries still find
// nothing until then), neither of which leaves a moment without the folder either.
void MendInOneStep(const std::string& ready, const std::string& ports) {
    if (::renameat2(AT_FDCWD, ready.c_str(), AT_FDCWD, ports.c_str(), RENAME_EXCHANGE) == 0)
        return;
    const int err = errno;
    ASSERT_TRUE(err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EXDEV)
        << "exchanging the folders: " << std::strerror(err);
    std::cout << "[ NOTE     ] this filesystem cannot exchange two folders (" << std::strerror(err)
              << "): mended without exchanging them" << std::endl;
    struct stat st;
    ASSERT_EQ(0, ::lstat(ports.c_str(), &st));
    if (S_ISDIR(st.st_mode)) {
        ASSERT_EQ(0, ::chmod(ports.c_str(), 0755));
        ASSERT_EQ(0, ::rename((ready + "/COM1").c_str(), (ports + "/COM1").c_str()));
    } else {
        ASSERT_EQ(0, ::symlink(ready.c_str(), (ports + ".new").c_str()));
        ASSERT_EQ(0, ::rename((ports + ".new").c_str(), ports.c_str()));
    }
}

// A ports folder that cannot be read may hide the glove's binding: nothing is opened (never the
// on-board /dev/ttyS0 that a port without a binding means), the link names the bound path and
// says which folder is wrong and how to fix it; once fixed, the retries find the glove.
TEST(SamplingThreadBinding, UnreadablePortsFolderOpensNothingAndSaysHowToFix) {
    ScopedWinDir winDir;
    FrameStandIn frame;
    const std::string ports = winDir.Dir() + "/ports";
    struct Case {
        const char* what;
        mode_t mode; // 0: a plain file in the folder's place
        const char* says;
    } cases[] = {
        {"a file where the folder belongs", 0, "is not a folder"},
        {"a folder this user may not enter", 0600, "cannot be read (Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(ports);
        if (c.mode == 0) {
            std::ofstream(ports) << "x";
        } else {
            ASSERT_EQ(0, ::mkdir(ports.c_str(), 0755));
            ASSERT_EQ(0, ::symlink("/nonexistent/velmara-glove", PortLinkPath(1).c_str()));
            ASSERT_EQ(0, ::chmod(ports.c_str(), c.mode));
            ASSERT_EQ(0, ::chmod(winDir.Dir().c_str(), 0755));
        }
        // Root reads any folder: the rest runs as "nobody", for every thread of the process.
        const passwd* nobody = ::getpwnam("nobody");
        const bool dropped =
            c.mode != 0 && ::geteuid() == 0 && ::seteuid(nobody ? nobody->pw_uid : 65534) == 0;
        frame.messages.clear();
        SampledGlove glove(1);
        ASSERT_TRUE(glove.Start(frame, {200, 100}));
        const bool failed = WaitUntil([&] { return glove.link->State() == LinkState::CannotOpen; });
        const LinkStatus st = glove.link->Status();
        const std::string why = glove.Stats().lastError;
        if (dropped) {
            EXPECT_EQ(0, ::seteuid(0));
            ::prctl(PR_SET_DUMPABLE, 1); // the change of user made the process undumpable
        }
        ASSERT_TRUE(failed);
        EXPECT_EQ(st.reason, OpenFailure::BindingUnreadable);
        EXPECT_EQ(st.device, PortLinkPath(1)) << "the bound path, not the on-board port";
        EXPECT_NE(why.find("COM1: The ports folder " + ports), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_NE(why.find(c.mode ? "chmod" : "Remove or rename"), std::string::npos) << why;
        ProcessQueued();
        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_EQ(frame.messages[0].BeforeFirst('\n'), "Warning: Cannot open selected comport");

        // Mended while the glove still tries, in one step (a moment without any folder would
        // mean the on-board port): it opens the glove bound there.
        const std::string ready = winDir.Dir() + "/ports.ready";
        VirtualPort device(ready + "/COM1");
        ASSERT_TRUE(device.Plug()) << device.Error();
        ASSERT_NO_FATAL_FAILURE(MendInOneStep(ready, ports));
        device.Receive(5000, "ssss");
        EXPECT_EQ(device.Received(), "ssss");
        glove.Stop();
        std::filesystem::remove_all(ready);
    }
}
