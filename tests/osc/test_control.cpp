// Remote control in: datagrams to commands, and the listening socket on 127.0.0.1.
#include "ControlServer.h"

#include <lo/lo.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
using Bytes = std::vector<unsigned char>;

// One argument of a test message: 'i' int, 'f' float, 's' string.
struct Arg {
    char type;
    int i = 0;
    float f = 0;
    const char* s = "";
};
Arg I(int v) {
    return {'i', v};
}
Arg F(float v) {
    return {'f', 0, v};
}
Arg S(const char* v) {
    return {'s', 0, 0, v};
}

// The caller owns the result: free it with lo_message_free, or add it to a bundle that is freed
// recursively.
lo_message Message(std::initializer_list<Arg> args) {
    lo_message m = lo_message_new();
    for (const Arg& a : args) {
        if (a.type == 'i')
            lo_message_add_int32(m, a.i);
        else if (a.type == 'f')
            lo_message_add_float(m, a.f);
        else
            lo_message_add_string(m, a.s);
    }
    return m;
}

Bytes Serialise(const char* path, std::initializer_list<Arg> args) {
    lo_message m = Message(args);
    size_t size = 0;
    // Given no buffer, liblo allocates one with malloc and reports its length in size. The bytes
    // are copied out before it is freed, so the result stands on its own.
    void* data = lo_message_serialise(m, path, nullptr, &size);
    Bytes out(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    std::free(data);
    lo_message_free(m);
    return out;
}

std::string Describe(const ParsedControl& p) {
    // Indexed by the value of ControlKind, so the order must match. The comparison with
    // SampleStart below leans on that order too: kinds from there on show the glove id after the
    // text.
    const char* names[] = {"record-start", "record-stop", "marker", "sample-start", "sample-stop"};
    std::string out;
    for (const ControlCommand& c : p.commands)
        out += std::string(names[static_cast<int>(c.kind)]) + "(" + c.text +
               (c.kind >= ControlKind::SampleStart ? std::to_string(c.gloveId) : "") + ") ";
    return out + "ignored " + std::to_string(p.ignored);
}
} // namespace

TEST(ControlPacket, MessagesToCommands) {
    struct Case {
        Bytes packet;
        std::string expected;
    };
    // A packet that is refused yields no command and counts as one ignored. Argument types must
    // match exactly: neither the float 4 nor the string "4" is accepted as a glove id, and a
    // trailing slash makes another address.
    const Case cases[] = {
        {Serialise("/velmara/record/start", {}), "record-start() ignored 0"},
        {Serialise("/velmara/record/start", {S("take 1.csv")}),
         "record-start(take 1.csv) ignored 0"},
        {Serialise("/velmara/record/stop", {}), "record-stop() ignored 0"},
        {Serialise("/velmara/marker", {S("stimulus A")}), "marker(stimulus A) ignored 0"},
        {Serialise("/velmara/sample/start", {I(4)}), "sample-start(4) ignored 0"},
        {Serialise("/velmara/sample/stop", {I(-2)}), "sample-stop(-2) ignored 0"},
        // Wrong types, missing or extra arguments, other addresses.
        {Serialise("/velmara/record/start", {I(3)}), "ignored 1"},
        {Serialise("/velmara/record/start", {S("a"), S("b")}), "ignored 1"},
        {Serialise("/velmara/record/stop", {I(1)}), "ignored 1"},
        {Serialise("/velmara/marker", {}), "ignored 1"},
        {Serialise("/velmara/sample/start", {F(4)}), "ignored 1"},
        {Serialise("/velmara/sample/stop", {S("4")}), "ignored 1"},
        {Serialise("/velmara/record", {}), "ignored 1"},
        {Serialise("/other/record/stop", {}), "ignored 1"},
        {Serialise("/velmara/record/stop/", {}), "ignored 1"},
        // A file name from the network may not leave the recordings folder.
        {Serialise("/velmara/record/start", {S("../../home/x")}), "ignored 1"},
        {Serialise("/velmara/record/start", {S("/etc/passwd")}), "ignored 1"},
        {Serialise("/velmara/record/start", {S("..")}), "ignored 1"},
        // Not OSC at all.
        {Bytes{}, "ignored 1"},
        {Bytes{'/', 'v', 0}, "ignored 1"},
        {Bytes{'x', 'y', 'z', 0, ',', 0, 0, 0}, "ignored 1"},
    };
    for (const Case& c : cases) {
        // For the empty packet data() may be null, so the parser has to look at the size before it
        // reads.
        const ParsedControl parsed = ParseControlPacket(c.packet.data(), c.packet.size());
        EXPECT_EQ(Describe(parsed), c.expected) << std::string(c.packet.begin(), c.packet.end());
    }
    // A message cut anywhere is never read as a command.
    const Bytes whole = Serialise("/velmara/marker", {S("a longer marker text")});
    // The whole message is 16 bytes of path, 4 of types and 24 of text, 44 in all. Cut at 40 it is
    // still a multiple of 4 and has all 20 characters of the text, but not the terminating zero,
    // so a length check alone would let it pass.
    for (std::size_t n = 1; n < whole.size(); ++n)
        EXPECT_EQ(Describe(ParseControlPacket(whole.data(), n)), "ignored 1") << n;
}

TEST(ControlPacket, BundlesInOrderNestedAndDamaged) {
    lo_bundle inner = lo_bundle_new(LO_TT_IMMEDIATE);
    lo_bundle_add_message(inner, "/velmara/sample/stop", Message({I(9)}));
    lo_bundle outer = lo_bundle_new(lo_timetag{4000000000u, 0}); // far future: not waited for
    lo_bundle_add_message(outer, "/velmara/record/start", Message({S("run.csv")}));
    lo_bundle_add_message(outer, "/velmara/nothing", Message({}));
    lo_bundle_add_bundle(outer, inner);
    lo_bundle_add_message(outer, "/velmara/marker", Message({S("go")}));
    size_t size = 0;
    void* data = lo_bundle_serialise(outer, nullptr, &size);
    const Bytes bundle(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    std::free(data);
    lo_bundle_free_recursive(outer);

    EXPECT_EQ(Describe(ParseControlPacket(bundle.data(), bundle.size())),
              "record-start(run.csv) sample-stop(9) marker(go) ignored 1");

    // Damaged framing: an element longer than the bundle, or one of length zero.
    Bytes tooLong = bundle;
    // Bytes 16 to 19 hold the first element's length, high byte first, after 8 bytes of marker and
    // 8 of time tag. Changing the low byte makes it 240, more than the 168 bytes of the whole
    // bundle. The later elements are intact but can no longer be located, so no command may come
    // out.
    tooLong[19] = 0xF0;
    EXPECT_EQ(Describe(ParseControlPacket(tooLong.data(), tooLong.size())), "ignored 1");
    Bytes zero = bundle;
    zero[16] = zero[17] = zero[18] = zero[19] = 0;
    EXPECT_EQ(Describe(ParseControlPacket(zero.data(), zero.size())), "ignored 1");
    // Bundles nested deeper than anyone sends are refused, not followed.
    Bytes deep = Serialise("/velmara/record/stop", {});
    for (int level = 0; level < 40; ++level) {
        // The marker, then a time tag meaning immediately; the length of the content follows, high
        // byte first. The framing is right at each level, so depth alone must be the reason for
        // refusal. The 28 bytes of the message grow by 20 a level to 828.
        Bytes wrapped = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
        const uint32_t n = static_cast<uint32_t>(deep.size());
        for (int shift : {24, 16, 8, 0})
            wrapped.push_back(static_cast<unsigned char>(n >> shift));
        wrapped.insert(wrapped.end(), deep.begin(), deep.end());
        deep = wrapped;
    }
    EXPECT_EQ(Describe(ParseControlPacket(deep.data(), deep.size())), "ignored 1");
}

TEST(ControlServer, LoopbackCommandsReachDeliverAndBadOnesAreCounted) {
    std::mutex mutex; // guards got
    std::vector<ControlCommand> got;
    // Commands are delivered while the test thread is sending or sleeping, hence the lock. The
    // mutex and the vector are declared before the server so that they outlive it.
    ControlServer server([&](const ControlCommand& c) {
        std::lock_guard<std::mutex> lock(mutex);
        got.push_back(c);
    });
    std::string error;
    // Port 0 lets the system choose a free port, so parallel runs do not collide; Port() tells
    // which one.
    ASSERT_TRUE(server.Start("127.0.0.1", 0, &error)) << error;
    ASSERT_GT(server.Port(), 0);

    const std::string port = std::to_string(server.Port());
    lo_address to = lo_address_new("127.0.0.1", port.c_str());
    lo_send(to, "/velmara/record/start", "s", "lab.csv");
    lo_send(to, "/velmara/marker", "s", "cue");
    lo_send(to, "/velmara/marker", "i", 5);
    lo_send(to, "/velmara/record/stop", "");
    lo_address_free(to);
    const int raw = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
    // sizeof counts the embedded and the closing zero: 8 + 9 + 1 = 18 bytes. A digit right after
    // \0 would be read as part of the octal escape.
    const char junk[] = "#bundle\0cut-short"; // not a whole number of 4-byte words
    sendto(raw, junk, sizeof junk, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    close(raw);

    // Datagrams arrive in their own time, so the test polls with a deadline. Received counts
    // ignored ones too: 3 commands plus the marker with an int and the junk make 5.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server.Received() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // got is read below without the lock, which relies on no command being delivered once Stop has
    // returned.
    server.Stop();
    EXPECT_EQ(server.Received(), 5u);
    EXPECT_EQ(server.Ignored(), 2u);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, ControlKind::RecordStart);
    EXPECT_EQ(got[0].text, "lab.csv");
    EXPECT_EQ(got[1].kind, ControlKind::Marker);
    EXPECT_EQ(got[1].text, "cue");
    EXPECT_EQ(got[2].kind, ControlKind::RecordStop);
}

TEST(ControlServer, RefusesWhatItCannotListenOn) {
    ControlServer first([](const ControlCommand&) {});
    std::string error;
    ASSERT_TRUE(first.Start("127.0.0.1", 0, &error)) << error;
    struct Case {
        const char* address;
        int port;
    };
    // 70000 does not fit in 16 bits; cast to uint16_t it would become 4464 and name another port,
    // so the range has to be checked before any such cast.
    const Case cases[] = {
        {"127.0.0.1", first.Port()}, // taken
        {"lab-pc.example", 9001},    // names are not looked up
        {"127.0.0.1", 70000},
    };
    for (const Case& c : cases) {
        ControlServer other([](const ControlCommand&) {});
        error.clear();
        EXPECT_FALSE(other.Start(c.address, c.port, &error)) << c.address << ":" << c.port;
        EXPECT_FALSE(other.Running());
        EXPECT_FALSE(error.empty());
    }
}

namespace {
ControlSender SenderAt(const char* host) {
    ControlSender s;
    // inet_pton writes the address and returns 1 if the text fits the family. An IPv4-mapped text
    // fails the first try and becomes an IPv6 address, the form in which an IPv6 socket sees IPv4
    // senders. Text that fits neither leaves family and length as they were.
    if (inet_pton(AF_INET, host, &reinterpret_cast<sockaddr_in&>(s.address).sin_addr) == 1) {
        s.address.ss_family = AF_INET;
        s.length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, host, &reinterpret_cast<sockaddr_in6&>(s.address).sin6_addr) ==
               1) {
        s.address.ss_family = AF_INET6;
        s.length = sizeof(sockaddr_in6);
    }
    return s;
}
} // namespace

// The allow-list as typed in the dialog, and which senders it lets in: this machine's loopback
// always, the listed hosts by address (an IPv4 one also as it arrives on an IPv6 socket), no
// one else.
TEST(ControlServer, AllowListDecidesWhoIsHeard) {
    std::vector<std::string> hosts;
    std::string error;
    ASSERT_TRUE(ParseAllowList(" 192.168.1.20,10.0.0.5  fe80::1 ", &hosts, &error)) << error;
    EXPECT_EQ(hosts, (std::vector<std::string>{"192.168.1.20", "10.0.0.5", "fe80::1"}));
    EXPECT_TRUE(ParseAllowList("", &hosts, &error));
    EXPECT_TRUE(hosts.empty());
    // One bad entry fails the whole list: names, shortened addresses and prefix ranges are
    // refused, and so is a valid address with x after it.
    for (const char* bad : {"lab-pc", "192.168.1", "10.0.0.0/8", "1.2.3.4,x"}) {
        EXPECT_FALSE(ParseAllowList(bad, &hosts, &error)) << bad;
        EXPECT_NE(std::string::npos, error.find("not a numeric address")) << error;
    }
    const SenderFilter none;
    const SenderFilter listed{true, {"192.168.1.20", "fe80::1"}};
    struct Case {
        const char* from;
        bool byDefault, withList;
    } cases[] = {
        {"127.0.0.1", true, true},     {"127.3.2.1", true, true},
        {"::1", true, true},           {"::ffff:127.0.0.1", true, true},
        {"192.168.1.20", false, true}, {"::ffff:192.168.1.20", false, true},
        {"fe80::1", false, true},      {"192.168.1.21", false, false},
        {"10.0.0.5", false, false},    {"::ffff:10.0.0.5", false, false},
        {"fe80::2", false, false},     {"0.0.0.0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(c.byDefault, SenderAllowed(SenderAt(c.from), none));
        EXPECT_EQ(c.withList, SenderAllowed(SenderAt(c.from), listed));
    }
    EXPECT_FALSE(SenderAllowed(ControlSender{}, listed)) << "an unknown sender";
}

// Over the loopback interface: with loopback not trusted, a sender that is not on the list is
// ignored, counted and reported once (for the log); a listed one is heard and gets answers.
TEST(ControlServer, SendersNotOnTheListAreIgnoredCountedAndReported) {
    std::mutex mutex; // guards got and reported
    std::vector<ControlCommand> got;
    std::vector<std::string> reported;
    ControlServer server(
        [&](const ControlCommand& c) {
            std::lock_guard<std::mutex> lock(mutex);
            got.push_back(c);
        },
        [&](const std::string& host) {
            std::lock_guard<std::mutex> lock(mutex);
            reported.push_back(host);
        });
    std::string error;
    // Loopback is not let in by itself here, so two loopback addresses can stand for a listed host
    // and a stranger.
    ASSERT_TRUE(server.Start("127.0.0.1", 0, &error, SenderFilter{false, {"127.0.0.2"}})) << error;
    // Binds to a chosen loopback address so that the server sees it as the source; the port is
    // left to the system. This relies on the whole 127 range being local, as it is on Linux. The
    // socket is returned open and the caller closes it.
    const auto sendFrom = [&](const char* host) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        inet_pton(AF_INET, host, &self.sin_addr);
        EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self)) << host;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(server.Port()));
        const Bytes stop = Serialise("/velmara/record/stop", {});
        sendto(fd, stop.data(), stop.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        return fd;
    };
    const int stranger = sendFrom("127.0.0.3");
    // The first stranger socket is still open, so this one has another port. A single report is
    // expected all the same, which shows that senders are told apart by host and not by port.
    close(sendFrom("127.0.0.3"));
    const int listed = sendFrom("127.0.0.2");
    // The counters go up before the command or the report is handed on: wait for those too.
    const auto handedOn = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !got.empty() && !reported.empty();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((server.Received() < 1 || server.Rejected() < 2 || !handedOn()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.Received(), 1u);
    EXPECT_EQ(server.Rejected(), 2u);
    EXPECT_EQ(server.Ignored(), 0u);
    EXPECT_EQ(server.LastRejected(), "127.0.0.3");
    ControlSender from;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, ControlKind::RecordStop);
        EXPECT_EQ(SenderHost(got[0].from), "127.0.0.2");
        // Copied out so that Reply can be called without holding the mutex the callbacks take.
        from = got[0].from;
        EXPECT_EQ(reported, std::vector<std::string>{"127.0.0.3"}) << "once per sender";
    }
    // An answer goes back to the listed sender's own socket.
    server.Reply(from, "/velmara/record/file", "/data/run-2.csv");
    pollfd p{listed, POLLIN, 0};
    ASSERT_EQ(1, poll(&p, 1, 30000));
    unsigned char reply[256];
    const ssize_t n = recv(listed, reply, sizeof reply, 0);
    ASSERT_GT(n, 0);
    // An answer read as a control packet must give no command, so one that ended up at a control
    // port would start nothing.
    const ParsedControl none = ParseControlPacket(reply, static_cast<std::size_t>(n));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply)), "/velmara/record/file");
    lo_message m = lo_message_deserialise(reply, static_cast<std::size_t>(n), nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(lo_message_get_types(m), "s");
    // The string lies in memory owned by m, so it is compared before m is freed.
    EXPECT_STREQ(reinterpret_cast<const char*>(lo_message_get_argv(m)[0]), "/data/run-2.csv");
    lo_message_free(m);
    EXPECT_EQ(none.commands.size(), 0u);
    server.Stop();
    close(stranger);
    close(listed);
}
