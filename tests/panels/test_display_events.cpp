// The live displays as windows: real paint events, size events, refresh requests, the display
// clock's frames by both of its paths, and exposes.
#include "AccPanel.h"
#include "DisplayClock.h"
#include "FingerLayout.h"
#include "FingerPanel.h"
#include "FullPaint.h"
#include "GuiTest.h"
#include "Offscreen.h"
#include "PanelTestSupport.h"

#include <wx/dcclient.h>
#include <wx/frame.h>

#include <dlfcn.h>

#include <functional>

using namespace paneltest;

namespace {

// A shown frame holding one display panel that fills its client area.
template <typename Panel> class ShownPanel : public ::testing::Test {
protected:
    // The glove is added but not selected, so each test decides whether the panel has one to show.
    // The project is assigned before the frame is shown, ahead of the first paint.
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "display events");
        m_panel = new Panel(m_frame, -1, wxPoint(10, 10), wxSize(200, 200), 0);
        m_panel->m_project = &m_project;
        m_project.AddGlove("right hand", 4, 0);
        m_glove = &m_project.m_gloves[0];
        // Without the Skip the event would end in this counter and the panel would draw nothing.
        m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++m_paints;
            e.Skip(); // on to the panel's own handler
        });
    }
    // Destroy only schedules a top-level window for deletion, so the pump lets it happen while
    // m_project still exists. The selection is cleared first, so that a late paint finds no glove.
    void TearDown() override {
        m_project.m_selectedGlove = nullptr;
        m_frame->Destroy();
        guitest::Pump(10);
    }
    // Shows the frame with the panel's client area at w x h and waits until it has painted.
    void ShowAt(int w, int h) {
        // The window system may apply the size later, so the wait is for both the size and a
        // paint. m_paints is not reset here; it counts from SetUp on.
        m_frame->SetClientSize(w, h);
        m_frame->Show();
        ASSERT_TRUE(guitest::PumpUntil(
            [&] { return m_panel->GetClientSize() == wxSize(w, h) && m_paints > 0; }));
        guitest::Pump(100); // let follow-up paints of the first map finish
    }
    // What the window shows on screen now.
    wxImage Capture() {
        const wxSize size = m_panel->GetClientSize();
        wxBitmap bitmap(size.x, size.y, -1);
        wxMemoryDC mem(bitmap);
        wxClientDC client(m_panel);
        mem.Blit(0, 0, size.x, size.y, &client, 0, 0);
        // The bitmap has to be released from the memory context before it is converted to an
        // image.
        mem.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    // Values changing in several places at once, each shown through a refresh and its paint:
    // the window must then hold what a full paint of those values draws, pixel for pixel.
    void ExpectRefreshesShowFullPaints(const std::function<void(wxDC&, int, int)>& full) {
        struct Step {
            std::array<float, 5> percent;
            float roll, pitch;
            std::array<float, 3> acc;
        } steps[] = {{{10, 90, 35, 60, 5}, 20, -40, {0.5f, -1, 2}},
                     {{11.5f, 88, 70, 20, 5}, -120, 60, {-2.25f, 1.75f, 0.1f}},
                     {{12, 87.25f, 70, 21, 99}, -121, 61, {-2.2f, 1.8f, 0.1f}},
                     {{100, 0, 50, 50, 50}, 170, 10, {3, 3, -3}}};
        m_project.m_selectedGlove = m_glove;
        SetValues(*m_glove, {50, 50, 50, 50, 50}, 0, 0, {0, 0, 0});
        ShowAt(400, 300);
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "finger 1 at " << s.percent[0]);
            SetValues(*m_glove, s.percent, s.roll, s.pitch, s.acc);
            const int before = m_paints;
            m_panel->RefreshDisplay();
            ASSERT_TRUE(guitest::PumpUntil([&] { return m_paints > before; }));
            guitest::Pump(50);
            EXPECT_EQ(DifferingFromFullPaint(full), 0);
        }
    }

    // Pixels of the window that differ from a full paint of the glove's values now.
    int DifferingFromFullPaint(const std::function<void(wxDC&, int, int)>& full) {
        const wxImage shown = Capture();
        const wxImage want = Render(400, 300, [&](wxMemoryDC& dc) {
            PaintOffscreen(dc, 400, 300, [&](wxDC& mem) { full(mem, 400, 300); });
        });
        int differing = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (!(At(shown, x, y) == At(want, x, y)) && differing++ < 5)
                    ADD_FAILURE() << x << "," << y << ": " << At(shown, x, y) << " shown, "
                                  << At(want, x, y) << " full";
        return differing;
    }

    // The same values drawn by a display clock's frames, straight onto the window and through
    // paints, and then an expose after another window covered it: each time the window holds
    // what a full paint of the values draws.
    void ExpectClockFramesShowFullPaints(const std::function<void(wxDC&, int, int)>& full) {
        const std::array<float, 5> fingers[] = {
            {10, 90, 35, 60, 5}, {11.5f, 88, 70, 20, 5}, {12, 87.25f, 70, 21, 99}};
        m_project.m_selectedGlove = m_glove;
        SetValues(*m_glove, {50, 50, 50, 50, 50}, 0, 0, {0, 0, 0});
        ShowAt(400, 300);
        for (const FramePath path : {FramePath::Direct, FramePath::Paint}) {
            SCOPED_TRACE(path == FramePath::Direct ? "straight onto the window" : "through paints");
            DisplayClock clock;
            clock.SetPath(path);
            int drawn = 0;
            clock.onDrawn = [&](wxWindow&) { ++drawn; };
            m_panel->JoinClock(clock);
            float roll = 20;
            for (const auto& f : fingers) {
                SCOPED_TRACE(testing::Message() << "finger 1 at " << f[0]);
                roll = -roll * 1.5f;
                SetValues(*m_glove, f, roll, roll / 2, {f[0] / 40, -f[1] / 40, f[2] / 40});
                const int drawnBefore = drawn, paintsBefore = m_paints;
                clock.ValuesArrived();
                ASSERT_TRUE(guitest::PumpUntil([&] {
                    return drawn > drawnBefore &&
                           (path == FramePath::Direct || m_paints > paintsBefore);
                }));
                guitest::Pump(50);
                EXPECT_EQ(DifferingFromFullPaint(full), 0);
            }
            // Covered whole by another window, then uncovered: the expose shows the values.
            auto* cover =
                new wxFrame(nullptr, wxID_ANY, "cover", m_frame->GetPosition(), m_frame->GetSize());
            cover->SetBackgroundColour(wxColour(255, 0, 255));
            cover->Show();
            guitest::Pump(200);
            const int paintsBefore = m_paints;
            cover->Destroy();
            ASSERT_TRUE(guitest::PumpUntil([&] { return m_paints > paintsBefore; }))
                << "no expose came after the cover went";
            guitest::Pump(50);
            EXPECT_EQ(DifferingFromFullPaint(full), 0) << "after the expose";
        }
    }

    // Without a selected glove a refresh asks for no paint, whatever the glove's values; with
    // one it shows them. `showsGlove` tells the glove's picture in what the window shows.
    void
    ExpectRefreshRepaintsOnlyWithAGlove(const std::function<bool(const wxImage&)>& showsGlove) {
        ShowAt(400, 300);
        SetValues(*m_glove, {50, 50, 50, 50, 50}, 30, -20, {1.5f, -1, 2});
        m_paints = 0;
        m_panel->RefreshDisplay();
        guitest::Pump(200);
        EXPECT_EQ(m_paints, 0) << "nothing to show without a glove";
        EXPECT_FALSE(m_panel->AwaitingPaint());
        EXPECT_FALSE(showsGlove(Capture()));

        m_project.m_selectedGlove = m_glove;
        m_panel->RefreshDisplay();
        EXPECT_TRUE(guitest::PumpUntil([&] { return m_paints > 0; }));
        guitest::Pump(50);
        EXPECT_TRUE(showsGlove(Capture())) << "the refresh showed the glove";
    }

    Project m_project;
    // Points into m_project and owns nothing. The frame owns the panel, and TearDown destroys the
    // frame.
    DataGlove* m_glove = nullptr;
    wxFrame* m_frame = nullptr;
    Panel* m_panel = nullptr;
    // Paint events seen so far. Tests set it to 0 just before the action whose paint they wait
    // for.
    int m_paints = 0;
};

using FingerWindow = ShownPanel<FingerPanel>;
using AccWindow = ShownPanel<AccPanel>;

TEST_F(FingerWindow, PaintEventDrawsThePictureOnTheWindow) {
    m_project.m_selectedGlove = m_glove;
    SetValues(*m_glove, {50, 50, 50, 50, 50}, 0, 0, {0, 0, 0});
    ShowAt(400, 300);
    const wxImage img = Capture();
    EXPECT_EQ(At(img, 5, 5), kGrey);
    EXPECT_EQ(At(img, 0, 150), kBlack);
    // Column 1 at 50 percent is half full: 5 pixels below the bar's top edge is green, 5 above is
    // the empty inside of the frame.
    const display::PixelRect bar = display::FingerBar(1, 50, 400, 300);
    EXPECT_EQ(At(img, bar.x + 20, bar.y + 5), kGreen);
    EXPECT_EQ(At(img, bar.x + 20, bar.y - 5), kGrey);
}

TEST_F(FingerWindow, RefreshRepaintsOnlyWithASelectedGlove) {
    const display::PixelRect bar = display::FingerBar(0, 50, 400, 300);
    ExpectRefreshRepaintsOnlyWithAGlove(
        [&](const wxImage& shown) { return At(shown, bar.x + 20, bar.y + 5) == kGreen; });
}

TEST_F(AccWindow, RefreshRepaintsOnlyWithASelectedGlove) {
    ExpectRefreshRepaintsOnlyWithAGlove([](const wxImage& shown) {
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                if (At(shown, x, y) == kGreen)
                    return true; // a needle or a bar
        return false;
    });
}

TEST_F(FingerWindow, RefreshesLeaveOnScreenWhatAFullPaintDraws) {
    ExpectRefreshesShowFullPaints([&](wxDC& dc, int w, int h) {
        fullpaint::Finger(dc, w, h, m_glove, display::ShownStatus());
    });
}

TEST_F(AccWindow, RefreshesLeaveOnScreenWhatAFullPaintDraws) {
    ExpectRefreshesShowFullPaints([&](wxDC& dc, int w, int h) {
        // The diameter is read from the panel when the reference is drawn, so both use the same
        // one. At 400 x 300 it is 100, a quarter of the width.
        fullpaint::Acc(dc, w, h, m_glove, "", m_panel->m_gaugeDiameter);
    });
}

TEST_F(FingerWindow, ClockFramesAndExposesLeaveOnScreenWhatAFullPaintDraws) {
    ExpectClockFramesShowFullPaints([&](wxDC& dc, int w, int h) {
        fullpaint::Finger(dc, w, h, m_glove, display::ShownStatus());
    });
}

TEST_F(AccWindow, ClockFramesAndExposesLeaveOnScreenWhatAFullPaintDraws) {
    ExpectClockFramesShowFullPaints([&](wxDC& dc, int w, int h) {
        fullpaint::Acc(dc, w, h, m_glove, "", m_panel->m_gaugeDiameter);
    });
}

// A frame that is shown but not mapped (before the window manager maps it, or minimised) gets
// no frames straight onto its windows: they would land on the desktop. Once mapped, it gets
// them again. The frame is unmapped behind wx's back, as a window manager does.
TEST_F(FingerWindow, NoClockFramesStraightOntoAnUnmappedFrame) {
    using WidgetWindow = void* (*)(void*);
    using MapChange = void (*)(void*);
    const auto widgetWindow =
        reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto hide = reinterpret_cast<MapChange>(dlsym(RTLD_DEFAULT, "gdk_window_hide"));
    const auto show = reinterpret_cast<MapChange>(dlsym(RTLD_DEFAULT, "gdk_window_show"));
    ASSERT_TRUE(widgetWindow && hide && show) << "the toolkit's functions";
    m_project.m_selectedGlove = m_glove;
    SetValues(*m_glove, {50, 50, 50, 50, 50}, 0, 0, {0, 0, 0});
    ShowAt(400, 300);
    DisplayClock clock;
    clock.SetPath(FramePath::Direct);
    int drawn = 0;
    clock.onDrawn = [&](wxWindow&) { ++drawn; };
    m_panel->JoinClock(clock);
    SetValues(*m_glove, {15, 25, 35, 45, 55}, 10, -10, {0, 0, 0});
    clock.ValuesArrived();
    ASSERT_TRUE(guitest::PumpUntil([&] { return drawn > 0; })) << "a frame while mapped";

    void* top = widgetWindow(m_frame->m_widget);
    ASSERT_NE(top, nullptr);
    hide(top);
    guitest::Pump(100);
    ASSERT_TRUE(m_panel->IsShownOnScreen()) << "wx still counts it as shown";
    drawn = 0;
    for (const float f : {10.f, 60.f, 90.f}) {
        SetValues(*m_glove, {f, f, f, f, f}, f, -f, {0, 0, 0});
        clock.ValuesArrived();
        guitest::Pump(100);
    }
    EXPECT_EQ(drawn, 0) << "frames drawn onto an unmapped frame";

    const int paintsBefore = m_paints;
    show(top);
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_paints > paintsBefore; }))
        << "no expose when mapped again";
    guitest::Pump(50);
    EXPECT_EQ(DifferingFromFullPaint([&](wxDC& dc, int w, int h) {
                  fullpaint::Finger(dc, w, h, m_glove, display::ShownStatus());
              }),
              0)
        << "the expose shows the values that came while unmapped";
    SetValues(*m_glove, {20, 30, 40, 50, 60}, 5, 5, {0, 0, 0});
    clock.ValuesArrived();
    EXPECT_TRUE(guitest::PumpUntil([&] { return drawn > 0; })) << "frames again once mapped";
}

TEST_F(FingerWindow, ResizeRepaintsAtTheNewSize) {
    ShowAt(400, 300);
    // Reset first, or the paints from ShowAt would already satisfy the second half of the wait.
    m_paints = 0;
    m_frame->SetClientSize(333, 250);
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return m_panel->GetClientSize() == wxSize(333, 250) && m_paints > 0; }));
    guitest::Pump(50);
    const wxImage img = Capture();
    // Both columns lie at 28 percent of their width, 93 of 333 and 112 of 400, so a picture left
    // at the old size fails both checks.
    EXPECT_EQ(At(img, 93, 100), kWhite) << "frame of column 1 at 333 x 250";
    EXPECT_EQ(At(img, 112, 100), kGrey) << "where it stood at 400 x 300";
}

TEST_F(FingerWindow, NameAndColoursAreFixed) {
    // The name argument has no effect on the window's name. This second panel is a local child of
    // the frame and leaves it at the end of the test, before TearDown destroys the frame.
    FingerPanel other(m_frame, -1, wxPoint(10, 10), wxSize(200, 200), 0, "somethingelse");
    EXPECT_EQ(other.GetName(), "addutentedlg");
    EXPECT_EQ(m_panel->GetName(), "addutentedlg");
    EXPECT_EQ(m_panel->GetForegroundColour(), wxColour(255, 255, 255));
    EXPECT_EQ(m_panel->GetBackgroundColour(), wxColour(70, 70, 70));
}

TEST_F(AccWindow, PaintEventDrawsThePictureOnTheWindow) {
    m_project.m_selectedGlove = m_glove;
    // Roll 0 lays its needle flat from x 32 to 232 at y 300, through (60, 300). An X value of 1.5
    // fills x 660 to 700 and y 90 to 150, around (680, 120). The pitch needle leans by one pixel,
    // so its colour is checked with a tolerance.
    SetValues(*m_glove, {0, 0, 0, 0, 0}, 0, 90, {1.5f, 0, 0});
    ShowAt(800, 600);
    EXPECT_EQ(m_panel->m_gaugeDiameter, 200);
    const wxImage img = Capture();
    EXPECT_EQ(At(img, 5, 5), kGrey);
    EXPECT_EQ(At(img, 60, 300), kGreen) << "roll needle";
    EXPECT_TRUE(Greenish(At(img, 395, 230))) << "pitch needle, from (395, 200) to (396, 400)";
    EXPECT_EQ(At(img, 680, 120), kGreen) << "X bar";
}

TEST_F(AccWindow, SizeEventSetsTheDiameterAndRepaints) {
    EXPECT_EQ(m_panel->m_gaugeDiameter, 100) << "before any size event";
    ShowAt(800, 600);
    EXPECT_EQ(m_panel->m_gaugeDiameter, 200);
    m_paints = 0;
    m_frame->SetClientSize(1000, 200);
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return m_panel->GetClientSize() == wxSize(1000, 200) && m_paints > 0; }));
    // The height limits the dial now: seven tenths of 200 is 140, less than a quarter of 1000.
    EXPECT_EQ(m_panel->m_gaugeDiameter, 140);
    guitest::Pump(50);
    // Roll dial centre (165, 100), radius 70: the crosshair ends 70 pixels out.
    const wxImage img = Capture();
    EXPECT_EQ(At(img, 165 - 65, 100), (Rgb{120, 120, 120}));
    EXPECT_EQ(At(img, 165 - 80, 100), kGrey);
}

TEST_F(AccWindow, NameAndColoursAreFixed) {
    AccPanel other(m_frame, -1, wxPoint(10, 10), wxSize(200, 200), 0, "somethingelse");
    EXPECT_EQ(other.GetName(), "accpanel");
    EXPECT_EQ(other.m_gaugeDiameter, 100);
    EXPECT_EQ(m_panel->GetForegroundColour(), wxColour(255, 255, 255));
    // Black is only the window's own background colour. The picture covers it with 70 grey, which
    // the paint test reads at (5, 5).
    EXPECT_EQ(m_panel->GetBackgroundColour(), wxColour(0, 0, 0));
}

} // namespace
