// The texts, boxes, colours and marks the live displays add around the values.
#include "FingerLayout.h"
#include "LayoutPrint.h"
#include "StaleMark.h"

#include <gtest/gtest.h>

using namespace display;

// A streaming link gives no reason up to and including 0.5 s of age. Past that the age is cut to
// whole seconds but never shown below 1, so 0.51 reads "1 s" and 3.7 reads "3 s". A negative age
// means that no sample has arrived. A silent link reports its age even at 0.2 s, and the remaining
// states use a fixed text whatever the age.
TEST(StaleMark, ReasonFollowsTheLinkStateAndTheAgeOfTheNewestSample) {
    const struct {
        LinkState state;
        double age;
        const char* want;
    } cases[] = {
        {LinkState::Streaming, 0.0, ""},
        {LinkState::Streaming, 0.5, ""},
        {LinkState::Streaming, 0.51, "No data for 1 s"},
        {LinkState::Streaming, 3.7, "No data for 3 s"},
        {LinkState::Streaming, -1, "No data yet"},
        {LinkState::Silent, 0.2, "No data for 1 s"},
        {LinkState::Silent, 12.0, "No data for 12 s"},
        // Not streaming: old even with a sample just in.
        {LinkState::Stopped, 0.0, "Stopped"},
        {LinkState::Stopped, -1, "Stopped"},
        {LinkState::Gone, 0.1, "Device gone, reconnecting"},
        {LinkState::CannotOpen, -1, "Cannot open the port"},
        {LinkState::Opening, -1, "Opening the port"},
        {LinkState::Stopping, 0.0, "Stopping"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StaleReason(c.state, c.age), c.want)
            << static_cast<int>(c.state) << " at " << c.age;
}

TEST(StaleMark, HeaderNamesLabelHandAndPort) {
    // \xC2\xB7 is the middle dot in UTF-8. The space after it also ends the hex escape, which
    // would otherwise swallow a following hex digit.
    EXPECT_EQ(GloveHeader("lab glove", 0, 3), "lab glove \xC2\xB7 Right hand \xC2\xB7 COM3");
    EXPECT_EQ(GloveHeader("", 1, 12), " \xC2\xB7 Left hand \xC2\xB7 COM12");
    EXPECT_EQ(GloveHeader("x", 7, 1), "x \xC2\xB7 Left hand \xC2\xB7 COM1") << "any non-zero type";
}

TEST(StaleMark, HeaderSitsAboveTheCaptionsAndTheBandAcrossTheMiddle) {
    for (const auto& [w, h] : {std::pair{400, 300}, {333, 250}, {800, 600}}) {
        const TextBox header = HeaderBox(w, h);
        EXPECT_GT(header.top, 0) << "clear of the border";
        // The header may touch the captions but not overlap them; its sides line up with the first
        // column's frame and the last column's caption.
        EXPECT_LE(header.bottom, FingerCaptionBox(0, w, h).top) << w;
        EXPECT_EQ(header.left, FingerFrame(0, w, h).x) << w;
        EXPECT_EQ(header.right, FingerCaptionBox(4, w, h).right) << w;
        const TextBox band = ReasonBand(w, h);
        EXPECT_LT(band.top, h / 2);
        EXPECT_GT(band.bottom, h / 2);
        EXPECT_LT(band.left, FingerFrame(0, w, h).x);
        EXPECT_GT(band.right, FingerCaptionBox(4, w, h).right);
    }
    // The fields are left, right, top, bottom: a band 360 wide and 42 high with a margin of 20 on
    // both sides.
    EXPECT_EQ(ReasonBand(400, 300), (TextBox{20, 380, 126, 168}));
}

// Per channel the result is background + (colour - background) * 2 / 5. With 70 as background, 255
// gives 70 + 74 = 144, 0 gives 70 - 28 = 42, and the background itself stays unchanged.
TEST(StaleMark, DimmedKeepsTwoFifthsOfTheDistanceToTheBackground) {
    const Rgb8 grey{70, 70, 70};
    const struct {
        Rgb8 in, want;
    } cases[] = {
        {{255, 255, 255}, {144, 144, 144}}, {{0, 255, 0}, {42, 144, 42}},
        {{0, 0, 0}, {42, 42, 42}},          {{70, 70, 70}, {70, 70, 70}},
        {{130, 130, 130}, {94, 94, 94}},
    };
    for (const auto& c : cases) {
        const Rgb8 got = Dimmed(c.in, grey);
        EXPECT_TRUE(got == c.want) << got.r << "," << got.g << "," << got.b;
    }
}

// The expected rows follow 274 - value * 237 / 1023 with the fraction of the product dropped: 700
// gives 162 and row 112, 100 gives 23 and row 251. Values outside 0 to 1023 are held at the ends,
// and a reversed range such as 700..100 still has its top above its bottom.
TEST(StaleMark, RangeBracketStandsLeftOfTheFrameOverItsInsideRows) {
    // Frame of column 2 at 400 x 300: (184, 36, 40, 240); its inside rows are 37 to 274.
    const struct {
        int lo, hi, top, bottom;
    } cases[] = {
        {0, 1023, 37, 274},   {511, 512, 156, 156}, {-50, 4000, 37, 274},
        {700, 100, 112, 251}, {1023, 1023, 37, 37},
    };
    for (const auto& c : cases) {
        const RangeBracket b = FingerRangeBracket(2, c.lo, c.hi, 400, 300);
        EXPECT_EQ(b.top, c.top) << c.lo << ".." << c.hi;
        EXPECT_EQ(b.bottom, c.bottom) << c.lo << ".." << c.hi;
        // The spine stands 4 pixels left of the frame at 184, with ticks reaching 2 pixels to
        // either side. These do not depend on the range.
        EXPECT_EQ(b.spineX, 180);
        EXPECT_EQ(b.tickLeft, 178);
        EXPECT_EQ(b.tickRight, 182);
    }
    // Clear of the previous column's frame and the bar at every size.
    for (const auto& [w, h] : {std::pair{400, 300}, {125, 100}, {1600, 900}})
        for (int col = 1; col < kFingerColumns; ++col) {
            // Column 0 has no left neighbour, so the loop starts at 1.
            const PixelRect prev = FingerFrame(col - 1, w, h);
            const RangeBracket b = FingerRangeBracket(col, 0, 1023, w, h);
            EXPECT_GT(b.tickLeft, prev.x + prev.width) << w << " col " << col;
            EXPECT_LT(b.tickRight, FingerFrame(col, w, h).x) << w << " col " << col;
        }
    // A frame too small to have an inside still gets a one-row bracket on its foot.
    const RangeBracket tiny = FingerRangeBracket(0, 0, 1023, 100, 2);
    EXPECT_EQ(tiny.top, tiny.bottom);
}
