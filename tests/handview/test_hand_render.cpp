// The hand as OpenGL draws it (Mesa under Xvfb), read back and compared by silhouette.
#include "HandPaneFixture.h"

#include <algorithm>

using namespace handtest;

namespace {
// From straight behind the wrist (the default view is a little to the right): a view whose
// mirror image is itself.
hand::ViewAngles Straight() {
    hand::ViewAngles v;
    v.yawDeg = 0;
    return v;
}
// The mean of the three channels over the mask's pixels.
double MeanLevel(const std::vector<uint8_t>& rgb, const Mask& m) {
    double sum = 0;
    for (size_t i = 0; i < m.on.size(); ++i)
        if (m.on[i])
            sum += (rgb[i * 3] + rgb[i * 3 + 1] + rgb[i * 3 + 2]) / 3.0;
    return sum / std::max(1, Area(m));
}
} // namespace

TEST_F(HandPaneTest, FlatHandAndFistHaveClearlyDifferentSilhouettes) {
    const Mask flat = Render(Picture({Pose(0, 0)}, 400, 300));
    const Mask fist = Render(Picture({Pose(60, 90)}, 400, 300));
    ASSERT_GT(Area(flat), 400 * 300 / 30) << "the flat hand is drawn at a readable size";
    EXPECT_LT(Area(fist), Area(flat) * 3 / 4) << "the fingers curl out of sight";
    EXPECT_LT(Overlap(flat, fist), 0.75);
    // Seen from behind the wrist, the fingers point up the picture: a fist ends much lower.
    EXPECT_GT(Bounds(fist).top, Bounds(flat).top + 300 / 10);
    EXPECT_LT(Bounds(flat).top, 300 / 3);
    EXPECT_GT(Bounds(flat).bottom, 300 / 2);
}

TEST_F(HandPaneTest, LeftHandIsTheMirrorOfTheRight) {
    // Something lopsided, so a mirror shows: the index bent, the thumb half in.
    hand::HandPose right = Pose(25, 0);
    right.fingerDeg[1] = 70;
    hand::HandPose left = right;
    left.left = true;
    const std::vector<uint8_t> rightRgb =
        m_pane->RenderOffscreen(Picture({right}, 400, 300, Straight()));
    const std::vector<uint8_t> leftRgb =
        m_pane->RenderOffscreen(Picture({left}, 400, 300, Straight()));
    const Mask r = MaskOf(rightRgb, 400, 300, kBackgroundBytes);
    const Mask l = MaskOf(leftRgb, 400, 300, kBackgroundBytes);
    // Lit from outside alike: a mirrored hand drawn inside out would show its dark far side.
    const double rightLight = MeanLevel(rightRgb, r), leftLight = MeanLevel(leftRgb, l);
    EXPECT_GT(leftLight, 0.85 * rightLight);
    EXPECT_LT(leftLight, 1.15 * rightLight);
    EXPECT_GT(Overlap(MirroredX(l), r), 0.95);
    EXPECT_LT(Overlap(l, r), 0.85) << "the two hands differ where the thumbs are";
    // The right thumb stands out on the left of the picture.
    const Box rb = Bounds(r), lb = Bounds(l);
    EXPECT_LT(rb.left, lb.left - 10);
}

TEST_F(HandPaneTest, RolledHandSilhouetteTurns) {
    // Looking along the hand's long axis from behind the wrist, a roll turns the picture about
    // its centre, clockwise for a positive roll as the roll dial's needle turns.
    hand::ViewAngles behind;
    behind.yawDeg = 0;
    behind.elevationDeg = 0;
    behind.zoom = 1.5;
    const Mask flat = Render(Picture({Pose(0, 0)}, 400, 400, behind));
    ASSERT_GT(Area(flat), 1000);
    for (double roll : {90.0, -90.0, 30.0, -135.0}) {
        SCOPED_TRACE(testing::Message() << "roll " << roll);
        const Mask rolled = Render(Picture({Pose(0, 0, roll)}, 400, 400, behind));
        EXPECT_GT(Overlap(TurnedClockwise(flat, roll), rolled), 0.85);
        EXPECT_LT(Overlap(flat, rolled), 0.6);
    }
    // From behind, a level hand is wide and flat, its thumb out to the left; a quarter turn
    // clockwise stands it up with the thumb on top, the other way with the thumb below.
    const int c = 200;
    const Box level = Bounds(flat);
    EXPECT_GT(level.right - level.left, 2 * (level.bottom - level.top));
    EXPECT_GT(c - level.left, level.right - c + 20) << "the thumb's side reaches farther";
    const Box up = Bounds(Render(Picture({Pose(0, 0, 90)}, 400, 400, behind)));
    EXPECT_GT(up.bottom - up.top, 2 * (up.right - up.left));
    EXPECT_GT(c - up.top, up.bottom - c + 20) << "thumb on top";
    const Box down = Bounds(Render(Picture({Pose(0, 0, -90)}, 400, 400, behind)));
    EXPECT_GT(down.bottom - c, c - down.top + 20) << "thumb below";
}

TEST_F(HandPaneTest, TwoHandsSideBySide) {
    hand::HandPose right = Pose(30, 20);
    right.fingerDeg[4] = 80;
    hand::HandPose left = right;
    left.left = true;
    const Mask both = Render(Picture({left, right}, 800, 300, Straight()));
    const Mask l = Columns(both, 0, 400), r = Columns(both, 400, 800);
    ASSERT_GT(Area(l), 2000);
    EXPECT_GT(Overlap(MirroredX(l), r), 0.93) << "each half holds one hand, mirrored";
    // Each alone fills its half as one hand fills a view of that size.
    const Mask alone = Render(Picture({right}, 400, 300, Straight()));
    EXPECT_GT(Overlap(alone, r), 0.93);
}

TEST_F(HandPaneTest, OldValuesAreFaintWithTheirReason) {
    const hand::HandPose pose = Pose(10, 30);
    hand::HandPicture live = Picture({pose}, 400, 300);
    live.header = "right · Right hand · COM4";
    hand::HandPicture old = live;
    old.reason = "no data for 3 s";
    const std::vector<uint8_t> a = m_pane->RenderOffscreen(live);
    const std::vector<uint8_t> b = m_pane->RenderOffscreen(old);
    ASSERT_EQ(a.size(), b.size());
    const display::TextBox band = display::ReasonBand(400, 300);
    const display::TextBox header = display::HeaderBox(400, 300);
    long liveDistance = 0, oldDistance = 0;
    int amber = 0, white = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const uint8_t* p = &a[(y * 400 + x) * 3];
            const uint8_t* q = &b[(y * 400 + x) * 3];
            const bool inBand =
                x >= band.left && x < band.right && y >= band.top && y < band.bottom;
            const bool inHeader = y < header.bottom;
            if (inBand) {
                amber += q[0] > 200 && q[1] > 140 && q[1] < 230 && q[2] < 60;
            } else if (inHeader) {
                white += p[0] > 200 && p[1] > 200 && p[2] > 200;
            } else {
                for (int c = 0; c < 3; ++c) {
                    liveDistance += std::abs(p[c] - 70);
                    oldDistance += std::abs(q[c] - 70);
                }
            }
        }
    ASSERT_GT(liveDistance, 0);
    const double ratio = double(oldDistance) / liveDistance;
    EXPECT_GT(ratio, 0.3);
    EXPECT_LT(ratio, 0.5); // 2/5 of the way from the background remains
    EXPECT_GT(amber, 30) << "the reason is written in the band";
    EXPECT_GT(white, 20) << "the glove's name is written along the top";
}
