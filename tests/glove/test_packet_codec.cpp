// The packet codec: what goes on the line decodes back to what was meant, and the header scan
// finds packets in a noisy stream the way the receiver always has.
#include "DataGlove.h"
#include "PacketCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool Same(const GloveRaw& a, const GloveRaw& b) {
    for (int j = 0; j < 3; ++j)
        if (a.acc[j] != b.acc[j])
            return false;
    for (int j = 0; j < 5; ++j)
        if (a.finger[j] != b.finger[j])
            return false;
    return true;
}

} // namespace

TEST(PacketCodec, ValuesSurviveTheRoundTripAndOutOfRangeOnesClamp) {
    const struct {
        GloveRaw in, out;
    } cases[] = {
        {{{0, 32767, -32767}, {0, 1023, 1, 512, 1022}},
         {{0, 32767, -32767}, {0, 1023, 1, 512, 1022}}},
        {{{-1, 1, -16384}, {255, 256, 767, 768, 3}}, {{-1, 1, -16384}, {255, 256, 767, 768, 3}}},
        {{{-40000, 40000, 0}, {-5, 2000, 0, 0, 0}}, {{-32767, 32767, 0}, {0, 1023, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        const WirePacket p = EncodePacket(c.in);
        EXPECT_EQ(p[0], 0x20);
        EXPECT_EQ(p[1], 0x0A);
        EXPECT_EQ(p[2], 0x14);
        EXPECT_EQ(p[19], 0) << "spare byte";
        EXPECT_TRUE(Same(DecodePayload(p.data() + 3), c.out));
        // The glove record reads the same values from the payload.
        DataGlove g;
        g.Decode(p.data() + 3);
        const int newest = g.numsamples - 1;
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(g.acchist[newest * 3 + j], c.out.acc[j]) << "axis " << j;
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(g.fingerhist[newest * 5 + j], c.out.finger[j]) << "finger " << j;
    }
}

TEST(PacketCodec, AccelerometerWordsFollowTheGlovesSignConvention) {
    const struct {
        uint16_t word;
        int value;
    } cases[] = {{0x0000, 0}, {0x7FFF, 32767}, {0x8000, -32767},
                 {0xFFFF, 0}, {0xFFFE, -1},    {0xBFFF, -16384}};
    for (const auto& c : cases)
        EXPECT_EQ(DecodeAccWord(c.word), c.value) << std::hex << c.word;
    // Encoding picks the word whose decoding gives the value; 0 goes out as 0x0000.
    for (int v : {-32767, -16384, -1, 0, 1, 32767})
        EXPECT_EQ(DecodeAccWord(EncodeAccWord(v)), v) << v;
    EXPECT_EQ(EncodeAccWord(0), 0x0000);
    // Finger words keep their low 10 bits whatever the high bits say.
    uint8_t payload[kPacketPayloadSize] = {};
    payload[6] = 0xFF;
    payload[7] = 0xFF;
    EXPECT_EQ(DecodePayload(payload).finger[0], 1023);
}

// Every byte is either part of a found packet or dropped; a dropped byte is never retried as
// the first byte of a header.
TEST(PacketCodec, ScannerResynchronisesWithoutBackingUp) {
    const GloveRaw a{{1000, -2000, 16384}, {100, 300, 500, 700, 900}};
    const GloveRaw b{{-32767, 32767, 0}, {1023, 0, 512, 1, 1000}};
    const struct {
        const char* what;
        std::vector<uint8_t> prefix; // before a packet of `a`, then one of `b` follows
        std::vector<GloveRaw> found;
        std::size_t dropped;
    } cases[] = {
        {"clean", {}, {a, b}, 0},
        {"doubled first byte loses the packet", {0x20}, {b}, 21},
        {"header restarting at the third byte", {0x20, 0x0A}, {b}, 22},
        {"noise before a header", {0x00, 0xFF, 0x0A, 0x14, 0x20, 0x14}, {a, b}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.prefix;
        for (const GloveRaw* r : {&a, &b}) {
            const WirePacket p = EncodePacket(*r);
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
        PacketScanner scan;
        std::vector<GloveRaw> found;
        std::size_t dropped = 0;
        for (uint8_t byte : bytes) {
            switch (scan.Push(byte)) {
            case PacketScanner::Step::Packet:
                found.push_back(DecodePayload(scan.Payload()));
                break;
            case PacketScanner::Step::Mismatch:
                dropped += scan.Dropped();
                break;
            case PacketScanner::Step::More:
                break;
            }
        }
        EXPECT_EQ(dropped, c.dropped);
        ASSERT_EQ(found.size(), c.found.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_TRUE(Same(found[i], c.found[i])) << "packet " << i;
        EXPECT_TRUE(scan.Idle());
    }
    // A packet cut short is thrown away whole, and the next one is found.
    PacketScanner scan;
    const WirePacket p = EncodePacket(a);
    for (int i = 0; i < 12; ++i)
        scan.Push(p[i]);
    EXPECT_EQ(scan.Wanted(), kPacketSize - 12);
    EXPECT_EQ(scan.Abandon(), 12u);
    PacketScanner::Step last = PacketScanner::Step::More;
    for (uint8_t byte : EncodePacket(b))
        last = scan.Push(byte);
    ASSERT_EQ(last, PacketScanner::Step::Packet);
    EXPECT_TRUE(Same(DecodePayload(scan.Payload()), b));
}
