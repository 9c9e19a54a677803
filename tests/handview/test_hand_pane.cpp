// The Hand pane as a window: when it draws, and what the operator's pointer and switch do,
// with real events.
#include "ChildProcess.h"
#include "HandPaneFixture.h"

#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include <cmath>

// After wx: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace handtest;

namespace {
// Moves the real pointer to `at` (screen) and waits until the server has it there.
void PointerTo(const wxPoint& at) {
    wxUIActionSimulator().MouseMove(at);
    guitest::PumpUntil([&] { return wxGetMouseState().GetPosition() == at; }, 5000);
    guitest::Pump(30);
}
wxPoint CentreOf(wxWindow* w) {
    const wxSize s = w->GetClientSize();
    return w->ClientToScreen(wxPoint(s.x / 2, s.y / 2));
}
// The canvas's pixels as the X server holds them (RGB rows from the top).
std::vector<uint8_t> OnScreen(handview::HandCanvas* canvas) {
    Display* display = static_cast<Display*>(wxGetDisplayInfo().dpy);
    XSync(display, False);
    const wxSize size = canvas->GetClientSize();
    XImage* image = XGetImage(display, Window(canvas->GetXWindow()), 0, 0, unsigned(size.x),
                              unsigned(size.y), AllPlanes, ZPixmap);
    std::vector<uint8_t> rgb;
    if (!image)
        return rgb;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    XDestroyImage(image);
    return rgb;
}
} // namespace

TEST_F(HandPaneTest, TheWindowShowsThePictureDrawn) {
    // Old values, so that the picture has both texts over it; a hand turned and bent unevenly,
    // so that a picture upside down, mirrored or with red and blue swapped differs.
    m_readings[0].percent[1] = 70;
    m_readings[0].roll = 25;
    m_pane->SetStatus({"g · Right hand · COM1", "no data for 2 s"});
    ASSERT_TRUE(guitest::PumpUntil([&] {
        return m_pane->Shown().reason == "no data for 2 s" && !m_pane->Shown().hands.empty() &&
               m_pane->Shown().hands[0].rollDeg == 25;
    }));
    guitest::Pump(30);
    const hand::HandPicture shown = m_pane->Shown();
    const std::vector<uint8_t> screen = OnScreen(m_pane->Canvas());
    const std::vector<uint8_t> expected = m_pane->RenderOffscreen(shown);
    ASSERT_EQ(screen.size(), size_t(shown.w) * shown.h * 3);
    ASSERT_EQ(expected.size(), screen.size());
    int differing = 0, amber = 0;
    for (size_t i = 0; i < screen.size(); i += 3) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d += std::abs(int(screen[i + c]) - int(expected[i + c]));
        differing += d > 24;
        amber += screen[i] > 150 && screen[i + 2] < 100;
    }
    EXPECT_LT(differing, int(screen.size() / 3 / 100)) << "of " << screen.size() / 3;
    EXPECT_GT(amber, 40) << "the reason's band is on the window";
}

TEST_F(HandPaneTest, DrawsOnlyWhenThePictureChanges) {
    m_readings[0].percent[1] = 40;
    m_pane->RefreshDisplay();
    ASSERT_TRUE(guitest::PumpUntil([&] {
        return m_pane->Shown().hands.size() == 1 && m_pane->Shown().hands[0].fingerDeg[1] == 36;
    }));
    struct Step {
        const char* what;
        std::function<void()> change;
        bool draws;
    };
    const Step steps[] = {
        {"nothing new", [] {}, false},
        {"a tremble below what shows", [&] { m_readings[0].percent[1] = 40.2f; }, false},
        {"a finger moves", [&] { m_readings[0].percent[1] = 42; }, true},
        {"the hand rolls", [&] { m_readings[0].roll = 5; }, true},
        {"the same again", [] {}, false},
        {"the values go old",
         [&] {
             m_pane->SetStatus({"g · Right hand · COM1", "no data for 2 s"});
         },
         true},
        {"no glove", [&] { m_gloves = 0; }, true},
        {"still none", [] {}, false},
    };
    for (const Step& s : steps) {
        const long before = m_pane->Draws();
        s.change();
        m_pane->RefreshDisplay();
        if (s.draws) {
            // Drawn now, or at the end of the frame time if the last picture is that recent.
            EXPECT_TRUE(guitest::PumpUntil([&] { return m_pane->Draws() > before; }, 5000))
                << s.what;
        } else {
            guitest::Pump(int(3 * m_pane->FrameIntervalNs() / 1'000'000));
            EXPECT_EQ(m_pane->Draws(), before) << s.what;
        }
    }
    EXPECT_EQ(m_pane->Shown().header, handview::kNoGloveText);
}

TEST_F(HandPaneTest, ChangesWithinAFrameAreDrawnOnceAfterIt) {
    // The pane's clock stands still unless moved here.
    int64_t now = SteadyNowNs() + 1'000'000'000;
    m_pane->SetClock([&] { return now; });
    m_readings[0].percent[2] = 10;
    const long before = m_pane->Draws();
    m_pane->RefreshDisplay(); // long after the last picture: drawn at the next tick
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_pane->Draws() > before; }, 5000));
    const long first = m_pane->Draws();
    EXPECT_EQ(first, before + 1);
    EXPECT_DOUBLE_EQ(m_pane->Shown().hands.at(0).fingerDeg[2], 9);
    m_readings[0].percent[2] = 20;
    m_pane->RefreshDisplay();
    m_readings[0].percent[2] = 30;
    m_pane->RefreshDisplay();
    // The display clock ticks meanwhile; on the pane's clock the frame time has not passed.
    guitest::Pump(int(3 * m_pane->FrameIntervalNs() / 1'000'000));
    EXPECT_EQ(m_pane->Draws(), first);
    now += m_pane->FrameIntervalNs();
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_pane->Draws() > first; }, 5000));
    EXPECT_EQ(m_pane->Draws(), first + 1);
    EXPECT_DOUBLE_EQ(m_pane->Shown().hands.at(0).fingerDeg[2], 27) << "the newest values";
    m_pane->SetClock(SteadyNowNs);
}

TEST_F(HandPaneTest, NothingIsDrawnWhileHidden) {
    m_frame->Hide();
    guitest::Pump(50);
    const long before = m_pane->Draws();
    m_readings[0].percent[2] = 80;
    m_pane->RefreshDisplay();
    guitest::Pump(50);
    EXPECT_EQ(m_pane->Draws(), before);
    // Shown again, it draws what is there now.
    m_frame->Show();
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_pane->Draws() > before; }));
    EXPECT_DOUBLE_EQ(m_pane->Shown().hands.at(0).fingerDeg[2], 72);
}

TEST_F(HandPaneTest, PointerTurnsZoomsAndResetsTheView) {
    handview::HandCanvas* canvas = m_pane->Canvas();
    const hand::ViewAngles start = m_pane->View();
    const wxPoint centre = CentreOf(canvas);
    PointerTo(centre);
    wxUIActionSimulator mouse;
    mouse.MouseDown();
    guitest::Pump(30);
    for (int step = 1; step <= 4; ++step)
        PointerTo(centre + wxPoint(20 * step, 5 * step));
    mouse.MouseUp();
    guitest::Pump(30);
    const hand::ViewAngles dragged = m_pane->View();
    EXPECT_LT(dragged.yawDeg, start.yawDeg - 10) << "dragged right: the camera went left";
    EXPECT_GT(dragged.elevationDeg, start.elevationDeg) << "dragged down: seen more from above";
    EXPECT_TRUE(guitest::PumpUntil([&] { return m_pane->Shown().view == dragged; }, 5000))
        << "and drawn so";

    // A wheel notch toward the operator: X button 4, sent as a real event.
    ChildProcess wheel("/usr/bin/xdotool", {"click", "4"});
    ASSERT_TRUE(wheel.WaitExit(10000));
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_pane->View().zoom > 1; }, 5000));
    EXPECT_DOUBLE_EQ(m_pane->View().zoom, hand::kZoomPerNotch);
    EXPECT_EQ(m_pane->View().yawDeg, dragged.yawDeg);

    mouse.MouseDblClick();
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_pane->View() == hand::ViewAngles(); }, 5000));
    EXPECT_TRUE(
        guitest::PumpUntil([&] { return m_pane->Shown().view == hand::ViewAngles(); }, 5000));
}

TEST_F(HandPaneTest, RawSwitchShowsTheUncalibratedBend) {
    // The pose calibration says the index is fully bent; its raw reading is a third of the
    // scale.
    hand::GloveReading& r = m_readings[0];
    r.fmin[1] = 100;
    r.fmax[1] = 400;
    r.percent[1] = 100 * (341 - 100) / 300.0f;
    r.pose.valid = true;
    r.pose.flat[1] = 100;
    r.pose.flexed[1] = 341;
    r.pose.flexedDeg[1] = 90;
    m_pane->RefreshDisplay();
    // Drawn now, or at the end of the frame time when the last picture is that recent.
    const auto shownIndex = [&] {
        return m_pane->Shown().hands.empty() ? -1.0 : m_pane->Shown().hands[0].fingerDeg[1];
    };
    ASSERT_TRUE(guitest::PumpUntil([&] { return std::abs(shownIndex() - 90) < 0.01; }, 5000))
        << shownIndex();
    wxRadioButton* raw = nullptr;
    wxRadioButton* calibrated = nullptr;
    for (wxWindow* child : m_pane->GetChildren())
        if (auto* b = dynamic_cast<wxRadioButton*>(child))
            (b->GetLabel() == "Raw" ? raw : calibrated) = b;
    ASSERT_TRUE(raw && calibrated);
    EXPECT_TRUE(calibrated->GetValue());

    PointerTo(CentreOf(raw));
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_pane->Shown().bend == hand::Bend::Raw; }, 5000));
    EXPECT_EQ(m_pane->GetBend(), hand::Bend::Raw);
    EXPECT_NEAR(shownIndex(), 90 * 341 / 1023.0, 0.01);

    PointerTo(CentreOf(calibrated));
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return m_pane->Shown().bend == hand::Bend::Calibrated; }, 5000));
    EXPECT_NEAR(shownIndex(), 90, 0.01);
}
