// The calibration view's geometry: the hand drawn for each pose and either hand, and the rows
// of live readings beside it.
#include "PoseFigure.h"

#include <gtest/gtest.h>

#include <algorithm>

using display::FigurePose;
using display::PixelPoint;
using display::PoseFigureOf;

namespace {
// The fingertip is the last joint in a finger's list, so the list must not be empty; the first
// test below asserts at least two joints per finger. The result refers into `s` and is valid only
// as long as that shape lives.
const PixelPoint& Tip(const display::PoseFigureShape& s, int finger) {
    return s.finger[finger].joints.back();
}
} // namespace

TEST(PoseFigure, EveryPoseInsideItsSquareAndALeftHandTheMirrorOfTheRight) {
    // One square, one wide and one tall area. The drawing square takes the shorter side and is
    // centred: 300 x 161 gives s = 161 with ox = 69 and oy = 0, while 97 x 240 gives s = 97 with
    // oy = 71.
    for (const auto& [w, h] : {std::pair{160, 160}, {300, 161}, {97, 240}}) {
        const int s = std::min(w, h), ox = (w - s) / 2, oy = (h - s) / 2;
        for (const FigurePose pose :
             {FigurePose::Flat, FigurePose::Fist, FigurePose::ThumbAcross}) {
            const display::PoseFigureShape right = PoseFigureOf(pose, false, w, h);
            const display::PoseFigureShape left = PoseFigureOf(pose, true, w, h);
            EXPECT_GE(right.palm.x, ox);
            EXPECT_LE(right.palm.x + right.palm.width, ox + s);
            // The palm is a rectangle, so its mirrored left edge is the side less the right hand's
            // right edge, with no 1 taken off: a palm at 40, 60 wide, in a square of 160 would
            // move to 60.
            EXPECT_EQ(left.palm.x - ox, s - (right.palm.x - ox + right.palm.width));
            EXPECT_EQ(left.palm.y, right.palm.y);
            EXPECT_EQ(left.palm.width, right.palm.width);
            for (int f = 0; f < 5; ++f) {
                // These two stop the test at once, because the loop below indexes both lists by
                // the right hand's count.
                ASSERT_EQ(left.finger[f].joints.size(), right.finger[f].joints.size());
                ASSERT_GE(right.finger[f].joints.size(), 2u);
                for (std::size_t i = 0; i < right.finger[f].joints.size(); ++i) {
                    const PixelPoint r = right.finger[f].joints[i], l = left.finger[f].joints[i];
                    // Joints are single pixels rather than edges, so here the mirror is s - 1 - x:
                    // in a square of 160, pixel 0 lands on 159.
                    EXPECT_EQ(l.x - ox, s - 1 - (r.x - ox)) << w << "x" << h << " finger " << f;
                    EXPECT_EQ(l.y, r.y);
                    EXPECT_GE(r.x, ox);
                    EXPECT_LT(r.x, ox + s);
                    EXPECT_GE(r.y, oy);
                    EXPECT_LT(r.y, oy + s);
                }
            }
        }
    }
}

TEST(PoseFigure, ThePosesLookLikeWhatTheyAskFor) {
    const display::PoseFigureShape flat = PoseFigureOf(FigurePose::Flat, false, 200, 200);
    const display::PoseFigureShape fist = PoseFigureOf(FigurePose::Fist, false, 200, 200);
    const display::PoseFigureShape across = PoseFigureOf(FigurePose::ThumbAcross, false, 200, 200);
    // The flat hand's palm is the yardstick for all three poses. y grows downward, so "above the
    // palm" means a y smaller than `palmTop`.
    const int palmTop = flat.palm.y, palmLeft = flat.palm.x;
    const int palmRight = flat.palm.x + flat.palm.width;
    // Starts at 1 because finger 0 is the thumb, which has its own checks after the loop.
    for (int f = 1; f < 5; ++f) {
        // Straight fingers reach well above the palm; curled ones end on it.
        EXPECT_LT(Tip(flat, f).y, palmTop - 30) << f;
        EXPECT_LT(Tip(across, f).y, palmTop - 30) << f;
        EXPECT_GT(Tip(fist, f).y, palmTop) << f;
        EXPECT_LT(Tip(fist, f).y, palmTop + flat.palm.height) << f;
        // In finger order from the thumb side to the little finger's.
        if (f > 1) {
            EXPECT_GT(flat.finger[f].joints[0].x, flat.finger[f - 1].joints[0].x);
        }
    }
    // A right hand seen from the back: the thumb at the left, alongside the hand when flat,
    // across the palm to the little finger's side otherwise.
    EXPECT_LT(Tip(flat, 0).x, palmLeft);
    EXPECT_GT(Tip(across, 0).x, across.finger[3].joints[0].x) << "past the ring finger's base";
    EXPECT_LT(Tip(across, 0).x, palmRight);
    EXPECT_GT(Tip(fist, 0).x, palmLeft);
    EXPECT_LT(Tip(fist, 0).y, palmTop + flat.palm.height / 2) << "over the curled fingers";
    EXPECT_GE(flat.stroke, 10);
}

TEST(CalibrationView, RowsStackBesideTheFigureAndReadingsStayOnTheirBars) {
    for (const auto& [w, h] : {std::pair{560, 220}, {360, 150}, {900, 400}}) {
        const display::CalibrationViewLayout l = display::CalibrationViewOf(w, h);
        EXPECT_LE(l.figure.width, h);
        EXPECT_GE(l.figure.y, 0);
        EXPECT_LE(l.figure.y + l.figure.height, h);
        for (int i = 0; i < 5; ++i) {
            const display::LiveRow& r = l.rows[i];
            // From left to right a row is figure, name, bar, value; the strict comparisons require
            // a gap between neighbours, not just no overlap.
            EXPECT_GT(r.name.left, l.figure.x + l.figure.width) << i;
            EXPECT_LT(r.name.right, r.bar.x);
            EXPECT_LT(r.bar.x + r.bar.width, r.value.left);
            EXPECT_LE(r.value.right, w);
            EXPECT_GT(r.bar.height, 0);
            if (i > 0) {
                EXPECT_GE(r.bar.y, l.rows[i - 1].bar.y + l.rows[i - 1].bar.height) << i;
            }
        }
        EXPECT_LE(l.rows[4].bar.y + l.rows[4].bar.height, h);
        const display::PixelRect& bar = l.rows[0].bar;
        const struct {
            double raw;
            int x;
        } readings[] = {
            {0, bar.x}, {1023, bar.x + bar.width - 1}, {-50, bar.x}, {5000, bar.x + bar.width - 1}};
        // Raw 0 to 1023 maps to the bar's first to last pixel, the last being x + width - 1.
        // Readings beyond either end, such as -50 and 5000, stay on the end pixel.
        for (const auto& c : readings)
            EXPECT_EQ(display::ReadingX(c.raw, bar), c.x) << c.raw;
        // 511.5 is exactly half of 1023. The tolerance of one pixel covers an even width, where
        // the middle falls between two pixels.
        EXPECT_NEAR(display::ReadingX(511.5, bar), bar.x + (bar.width - 1) / 2, 1);
    }
}
