// A shown frame holding the Hand pane on a display clock, fed from a reading the test sets.
#pragma once

#include "DisplayClock.h"
#include "GuiTest.h"
#include "HandPanel.h"
#include "HandScene.h"
#include "Silhouette.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

#include <array>

namespace handtest {

// Render counts a pixel as hand when its channels differ from this by more than 24 in sum, so a
// backdrop 9 levels off in each channel (27) would fill the whole mask.
inline const uint8_t kBackgroundBytes[3] = {70, 70, 70};

class HandPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "hand pane");
        m_pane = new handview::HandPanel(m_frame);
        m_pane->JoinClock(m_clock);
        // The pane pulls its readings through this callback, so a test changes m_readings or
        // m_gloves in place; m_gloves must stay within 0 to 2, the array's size.
        m_pane->SetSource([this] {
            return m_gloves ? std::vector<hand::GloveReading>(m_readings.begin(),
                                                              m_readings.begin() + m_gloves)
                            : std::vector<hand::GloveReading>();
        });
        m_frame->SetClientSize(420, 340);
        m_frame->Show();
        // Three ways out: no canvas (the pane fell back to its text), a first picture, or a failed
        // canvas. The asserts below then tell them apart, the null check first because the next
        // one dereferences the canvas.
        ASSERT_TRUE(guitest::PumpUntil([&] {
            return m_pane->Canvas() == nullptr || m_pane->Draws() > 0 || m_pane->Canvas()->Failed();
        })) << "the pane never drew";
        ASSERT_NE(m_pane->Canvas(), nullptr) << m_pane->FallbackText().utf8_string();
        ASSERT_FALSE(m_pane->Canvas()->Failed()) << m_pane->Canvas()->Problem();
        guitest::Pump(50);
    }
    void TearDown() override {
        // wxWidgets deletes a destroyed frame later, from the event loop; the pump lets that
        // happen while the clock and the readings the source captures still exist.
        m_frame->Destroy();
        guitest::Pump(10);
    }

    // A picture of one or more poses at w x h, seen from `view`.
    static hand::HandPicture Picture(std::vector<hand::HandPose> poses, int w, int h,
                                     hand::ViewAngles view = {}) {
        hand::HandPicture p;
        p.hands = std::move(poses);
        p.w = w;
        p.h = h;
        p.view = view;
        return p;
    }
    Mask Render(const hand::HandPicture& picture) {
        const std::vector<uint8_t> rgb = m_pane->RenderOffscreen(picture);
        EXPECT_EQ(rgb.size(), size_t(picture.w) * picture.h * 3);
        return MaskOf(rgb, picture.w, picture.h, kBackgroundBytes);
    }

    DisplayClock m_clock; // outlives the pane, which goes with the frame in TearDown
    wxFrame* m_frame = nullptr;
    handview::HandPanel* m_pane = nullptr;
    std::array<hand::GloveReading, 2> m_readings;
    int m_gloves = 1;
};

inline hand::HandPose Pose(double thumb, double fingers, double roll = 0, bool left = false) {
    hand::HandPose p;
    p.left = left;
    p.fingerDeg[0] = thumb;
    for (int a = 1; a < hand::kFingers; ++a)
        p.fingerDeg[a] = fingers;
    p.rollDeg = roll;
    return p;
}

} // namespace handtest
