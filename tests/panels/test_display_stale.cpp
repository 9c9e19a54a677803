// What the live displays add around the values, checked on off-screen renders: old values
// dimmed with the reason across them, the header naming the glove, the learnt-range brackets.
#include "AccLayout.h"
#include "AccPanel.h"
#include "FingerLayout.h"
#include "FingerPanel.h"
#include "GuiTest.h"
#include "PanelTestSupport.h"
#include "StaleMark.h"

#include <wx/frame.h>

using namespace paneltest;

namespace {

// The exact colours of bars and outlines once the values are stale. Neither may count as Greenish
// or Whitish, since the tests expect zero of those in a dimmed picture.
constexpr Rgb kDimGreen{42, 144, 42};
constexpr Rgb kDimWhite{144, 144, 144};

// A range rather than one colour, so that smoothed text edges count too. The dimmed green and
// white both fail it, as their red of 42 and 144 is below 200.
bool Amber(const Rgb& c) {
    return c.r >= 200 && c.g >= 120 && c.g <= 220 && c.b <= 60;
}
// Used to find the range brackets. White fails on its red, and the green of the bars on its low
// blue.
bool Cyan(const Rgb& c) {
    return c.r <= 60 && c.g >= 150 && c.b >= 200;
}

class DisplayStale : public ::testing::Test {
protected:
    // Unlike a panel at start-up, this one begins with a glove selected, values set and the gauge
    // diameter matching the 800 x 600 that Acc draws, so each test starts from a live picture.
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "display stale");
        m_finger = new FingerPanel(m_frame, -1, wxPoint(10, 10), wxSize(200, 200), 0);
        m_acc = new AccPanel(m_frame, -1, wxPoint(10, 10), wxSize(200, 200), 0);
        m_finger->m_project = &m_project;
        m_acc->m_project = &m_project;
        m_acc->m_gaugeDiameter = display::GaugeDiameter(800, 600);
        m_project.AddGlove("left hand", 3, 0);
        m_glove = &m_project.m_gloves[0];
        m_project.m_selectedGlove = m_glove;
        SetValues(*m_glove, {100, 50, 25, 0, 120}, 0, 30, {1.5f, -1.5f, 0});
    }
    void TearDown() override {
        m_project.m_selectedGlove = nullptr;
        m_frame->Destroy();
        guitest::Pump(10);
    }
    // Each call replaces the whole status on both panels, so a header from an earlier call is gone
    // unless it is passed again. An empty reason means live values, an empty header means none is
    // drawn.
    void SetBoth(const std::string& header, const std::string& reason) {
        display::ShownStatus s;
        s.header = header;
        s.reason = reason;
        m_finger->SetStatus(s);
        m_acc->SetStatus(s);
    }
    wxImage Finger() {
        return Render(400, 300, [&](wxMemoryDC& dc) { m_finger->Draw(dc, 400, 300); });
    }
    wxImage Acc() {
        return Render(800, 600, [&](wxMemoryDC& dc) { m_acc->Draw(dc, 800, 600); });
    }

    Project m_project;
    DataGlove* m_glove = nullptr;
    wxFrame* m_frame = nullptr;
    FingerPanel* m_finger = nullptr;
    AccPanel* m_acc = nullptr;
};

// Pixels that differ between two same-sized pictures, outside `except`.
int Differing(const wxImage& a, const wxImage& b, const display::TextBox& except = {}) {
    int n = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            // Right and bottom are excluded, so the default box, with all edges at 0, skips no
            // pixel and the whole picture is compared.
            const bool skip =
                x >= except.left && x < except.right && y >= except.top && y < except.bottom;
            if (!skip && !(At(a, x, y) == At(b, x, y)))
                ++n;
        }
    return n;
}

TEST_F(DisplayStale, OldValuesAreDimmedWithTheReasonAcrossThem) {
    // The live pictures are taken before any status is set; they are the reference both for the
    // dimmed ones and for the return to live at the end.
    const wxImage liveFinger = Finger();
    const wxImage liveAcc = Acc();
    for (const char* reason : {"Stopped", "No data for 3 s", "Device gone, reconnecting"}) {
        SetBoth("", reason);
        const wxImage finger = Finger();
        const wxImage acc = Acc();
        const display::TextBox fBand = display::ReasonBand(400, 300);
        const display::TextBox aBand = display::ReasonBand(800, 600);
        EXPECT_GT(Count(finger, fBand, Amber), 30) << reason;
        EXPECT_GT(Count(acc, aBand, Amber), 30) << reason;
        EXPECT_EQ(Count(finger, {0, 400, 0, 300}, Greenish), 0) << "no live green: " << reason;
        EXPECT_EQ(Count(acc, {0, 800, 0, 600}, Greenish), 0) << "no live green: " << reason;
        // This can be zero only because the header is empty here; a header stays bright over stale
        // values.
        EXPECT_EQ(Count(finger, {0, 400, 0, 300}, Whitish), 0) << reason;
        // The same values are still there, faint: the full bar of column 0, the X bar.
        const display::PixelRect full = display::FingerBar(0, 100, 400, 300);
        // The full bar starts at (40, 36), so the sample is (60, 41), well inside the fill. The
        // next check reads x = 40, the bar's left outline.
        EXPECT_EQ(At(finger, full.x + 20, full.y + 5), kDimGreen) << reason;
        EXPECT_EQ(At(finger, full.x, 200), kDimWhite) << "bar outline " << reason;
        EXPECT_EQ(At(finger, 5, 5), kGrey);
        EXPECT_EQ(At(acc, 680, 120), kDimGreen) << reason;
        EXPECT_EQ(At(acc, 640, 120), kGrey) << reason;
        // Outside the band only colours changed: every pixel that was drawn is drawn again.
        EXPECT_GT(Differing(finger, liveFinger, fBand), 1000) << reason;
    }
    SetBoth("", "");
    EXPECT_EQ(Differing(Finger(), liveFinger), 0) << "live again: the picture as before";
    EXPECT_EQ(Differing(Acc(), liveAcc), 0) << "live again: the picture as before";
}

TEST_F(DisplayStale, WithNoGloveShownThereIsNothingToDim) {
    // The references are drawn after the glove is deselected and before the reason is set, so the
    // reason is the only difference between the pictures compared.
    m_project.m_selectedGlove = nullptr;
    const wxImage finger = Finger();
    const wxImage acc = Acc();
    SetBoth("", "Stopped");
    EXPECT_EQ(Differing(Finger(), finger), 0);
    EXPECT_EQ(Differing(Acc(), acc), 0);
}

TEST_F(DisplayStale, HeaderNamesTheGloveAboveTheCaptionsAndChangesNothingElse) {
    // The fixture's 120 percent bar reaches above the panel's top and would cross the rows where
    // the header goes. With 80 the header area is empty until the header is drawn.
    SetValues(*m_glove, {100, 50, 25, 0, 80}, 0, 0, {0, 0, 0});
    const wxImage plain = Finger();
    SetBoth(display::GloveHeader("left hand", 0, 3), "");
    const wxImage named = Finger();
    const display::TextBox box = display::HeaderBox(400, 300);
    EXPECT_GT(Count(named, box, Whitish), 20);
    EXPECT_EQ(Count(plain, box, Whitish), 0);
    EXPECT_EQ(Differing(named, plain, box), 0);
    // Stale values keep the header bright: the operator still sees which glove it is.
    SetBoth(display::GloveHeader("left hand", 0, 3), "Stopped");
    EXPECT_GT(Count(Finger(), box, Whitish), 20);
}

TEST_F(DisplayStale, LearningGloveShowsEachFingersRangeBesideItsBar) {
    // Raw limits for each column: the full scale, two ranges in between, and twice the narrowest
    // one, 511 to 512.
    const int mins[5] = {0, 300, 511, 100, 511};
    const int maxs[5] = {1023, 700, 512, 900, 512};
    m_glove->SetRanges(mins, maxs);
    EXPECT_EQ(Count(Finger(), {0, 400, 0, 300}, Cyan), 0) << "not learning: no brackets";
    {
        // The inner block releases the lock before the picture is drawn, so a draw that takes the
        // same lock does not wait for its own thread.
        std::lock_guard<std::mutex> guard(m_glove->lock);
        m_glove->selfcalib = true;
    }
    const wxImage img = Finger();
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::RangeBracket b =
            display::FingerRangeBracket(col, mins[col], maxs[col], 400, 300);
        // A bracket is a vertical spine with a tick at each end. Top and bottom are both drawn
        // rows, so they are sampled directly, and the gap checks look two pixels beyond them.
        EXPECT_TRUE(Cyan(At(img, b.spineX, b.top))) << col;
        EXPECT_TRUE(Cyan(At(img, b.spineX, b.bottom))) << col;
        EXPECT_TRUE(Cyan(At(img, b.tickLeft, b.top))) << col;
        EXPECT_TRUE(Cyan(At(img, b.tickRight, b.bottom))) << col;
        EXPECT_FALSE(Cyan(At(img, b.spineX, b.top - 2))) << "nothing above the range " << col;
        EXPECT_FALSE(Cyan(At(img, b.spineX, b.bottom + 2))) << "nothing below the range " << col;
        // The strip is 59 pixels wide, enough for the 40-pixel bar. With columns 72 apart it ends
        // before the next column's bracket, whose cyan would otherwise be counted.
        const display::TextBox right{b.tickRight + 1, b.tickRight + 60, 0, 300};
        EXPECT_EQ(Count(img, right, Cyan), 0) << "the bar and its frame stay as they were " << col;
    }
    // Column 0 spans the whole scale; column 2 has barely started.
    const display::RangeBracket full = display::FingerRangeBracket(0, 0, 1023, 400, 300);
    // The box is one pixel wide, so the count is the spine's height in rows. It is 238, the height
    // of a 100 percent bar at this size.
    EXPECT_EQ(Count(img, {full.spineX, full.spineX + 1, 0, 300}, Cyan), 238);
}

} // namespace
