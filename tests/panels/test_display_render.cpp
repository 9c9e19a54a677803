// The pictures the live displays draw, checked pixel by pixel on off-screen renders.
#include "AccLayout.h"
#include "AccPanel.h"
#include "DrawTextInBox.h"
#include "FingerLayout.h"
#include "FingerPanel.h"
#include "GuiTest.h"
#include "PanelTestSupport.h"
#include "TextFit.h"

#include <wx/frame.h>

#include <limits>

using namespace paneltest;
using display::TextBox;

namespace {

// Each test draws a panel into an off-screen image through this fixture, then reads single pixels
// or counts matching ones inside a box. A box given as four bare numbers is left, right, top,
// bottom, with right and bottom excluded; a PixelRect is x, y, width, height. Mixing the two
// orders up still compiles.
class DisplayRender : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "display render");
        // Both panels are children of the frame, which deletes them when it is destroyed, so the
        // fixture holds plain pointers and must not delete them itself.
        m_finger = new FingerPanel(m_frame, -1, wxPoint(10, 10), wxSize(200, 200), 0);
        m_acc = new AccPanel(m_frame, -1, wxPoint(10, 10), wxSize(200, 200), 0);
        m_finger->m_project = &m_project;
        m_acc->m_project = &m_project;
        m_project.AddGlove("left hand", 3, 0);
        m_glove = &m_project.m_gloves[0];
    }
    void TearDown() override {
        // The selection is cleared before the window goes, so a paint that arrives during the
        // shutdown finds no glove to show.
        m_project.m_selectedGlove = nullptr;
        // Destroy on a frame only queues the deletion for the event loop. Pumping events
        // afterwards gives it the chance to happen while m_project, which both panels point to,
        // still exists.
        m_frame->Destroy();
        guitest::Pump(10);
    }
    // SetUp leaves the glove unselected; a test that does not call this gets the picture without a
    // glove.
    void Select() { m_project.m_selectedGlove = m_glove; }

    // Draw is called directly with the wanted size, so the picture is laid out for w by h although
    // the panel was created 200 by 200.
    wxImage Finger(int w, int h) {
        return Render(w, h, [&](wxMemoryDC& dc) { m_finger->Draw(dc, w, h); });
    }
    wxImage Acc(int w, int h) {
        return Render(w, h, [&](wxMemoryDC& dc) { m_acc->Draw(dc, w, h); });
    }

    Project m_project;
    DataGlove* m_glove = nullptr;
    wxFrame* m_frame = nullptr;
    FingerPanel* m_finger = nullptr;
    AccPanel* m_acc = nullptr;
};

int CountGreen(const wxImage& img) {
    return Count(img, {0, img.GetWidth(), 0, img.GetHeight()}, Greenish);
}

TEST_F(DisplayRender, FingerStaticPictureWithoutGlove) {
    // The border is sampled at the middle of each side because the outline has rounded corners,
    // where the pixel underneath shows through.
    const wxImage img = Finger(400, 300);
    for (const auto& [x, y] : {std::pair{0, 150}, {399, 150}, {200, 0}, {200, 299}})
        EXPECT_EQ(At(img, x, y), kBlack) << "one-pixel black border at " << x << "," << y;
    EXPECT_EQ(At(img, 5, 5), kGrey);
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::PixelRect f = display::FingerFrame(col, 400, 300);
        EXPECT_EQ(At(img, f.x, 150), kWhite) << "frame outline, column " << col;
        EXPECT_EQ(At(img, f.x + f.width / 2, 150), kGrey) << "empty frame, column " << col;
        EXPECT_GT(Count(img, display::FingerCaptionBox(col, 400, 300), Whitish), 10) << col;
        EXPECT_EQ(Count(img, display::FingerValueBox(col, 400, 300), Whitish), 0) << col;
    }
    EXPECT_EQ(CountGreen(img), 0) << "no bars without a glove";
}

TEST_F(DisplayRender, FingerBarsStandOnTheFrameBottomAndShowTheirNumbers) {
    Select();
    // At 400 x 300 these give bars with tops at 36, 155, 214, 274 and -11, so one picture holds a
    // full bar, two partial ones, an empty one and one that overflows.
    SetValues(*m_glove, {100, 50, 25, 0, 120}, 0, 0, {0, 0, 0});
    const wxImage img = Finger(400, 300);
    const float percent[] = {100, 50, 25, 0, 120};
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::PixelRect bar = display::FingerBar(col, percent[col], 400, 300);
        const int x = bar.x + bar.width / 2;
        // Only the 0 percent column fails this: its bar has height 0, so there is no top or foot
        // to sample and its whole frame must be free of green instead.
        if (bar.height > 4) {
            // The 120 percent bar starts at y = -11, outside the image; clamping to 0 samples row
            // 3 instead of the invalid row -8.
            EXPECT_EQ(At(img, x, std::max(bar.y, 0) + 3), kGreen) << "top of bar " << col;
            EXPECT_EQ(At(img, x, bar.y + bar.height - 3), kGreen) << "foot of bar " << col;
        } else {
            EXPECT_EQ(Count(img, {bar.x, bar.x + bar.width, 36, 276}, Greenish), 0) << col;
        }
        // The bars of 100 and 120 percent start at 36 and -11 and leave no empty frame above them,
        // so just the other three are checked there.
        if (bar.y > 40) {
            EXPECT_EQ(At(img, x, bar.y - 3), kGrey) << "above bar " << col;
        }
        // The frame covers rows 36 to 275, while the bars end at 273 or 274, so row 275 must not
        // be green even under a full bar.
        EXPECT_FALSE(Greenish(At(img, x, 275))) << "the bar leaves the frame's last rows " << col;
        EXPECT_GT(Count(img, display::FingerValueBox(col, 400, 300), Whitish), 10) << col;
    }
    EXPECT_EQ(At(img, 348, 2), kGreen) << "120 rises out of the top of the panel";
}

// The first and last rows of `box` that hold whitish pixels (text), or -1.
std::pair<int, int> TextRows(const wxImage& img, const display::TextBox& box) {
    int first = -1, last = -1;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (Whitish(At(img, x, y))) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return {first, last};
}

// One type size per kind of label: the five names, and the five numbers whatever their digits,
// stand as tall as each other; each number has its unit beside it.
TEST_F(DisplayRender, FingerLabelsOfAKindShareOneSizeAndNumbersTheirUnit) {
    Select();
    SetValues(*m_glove, {6.17f, 87.03f, 100, 45.5f, 12.34f}, 0, 0, {0, 0, 0});
    for (const auto& [w, h] : {std::pair{400, 300}, {800, 600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const wxImage img = Finger(w, h);
        // Every caption begins with a capital: its top row is the cap height at its size.
        const int captionTop = TextRows(img, display::FingerCaptionBox(0, w, h)).first;
        const auto valueRows = TextRows(img, display::FingerValueBox(0, w, h));
        ASSERT_GE(captionTop, 0);
        ASSERT_GE(valueRows.first, 0);
        for (int col = 1; col < display::kFingerColumns; ++col) {
            EXPECT_EQ(captionTop, TextRows(img, display::FingerCaptionBox(col, w, h)).first)
                << "caption " << col;
            EXPECT_EQ(valueRows, TextRows(img, display::FingerValueBox(col, w, h)))
                << "value " << col;
        }
        // Small text: its strokes are light, if not quite white.
        const auto light = [](const Rgb& c) { return c.r > 150 && c.g > 150 && c.b > 150; };
        for (int col = 0; col < display::kFingerColumns; ++col)
            EXPECT_GT(Count(img, display::FingerUnitBox(col, w, h), light), 5)
                << "the % of " << col;
    }
}

TEST_F(DisplayRender, FingerValuesComeFromDecodedPackets) {
    Select();
    FeedFingers(*m_glove, 512);
    const wxImage img = Finger(400, 300);
    // A raw 512 should read as about half. The bar for exactly 50 has its top at 155, and the
    // samples at 160 and 150 leave room for roughly two percent of deviation either way.
    const display::PixelRect half = display::FingerBar(2, 50, 400, 300);
    EXPECT_EQ(At(img, half.x + 20, half.y + 5), kGreen);
    EXPECT_EQ(At(img, half.x + 20, half.y - 5), kGrey);
}

TEST_F(DisplayRender, LeftHandSwapsCaptionsButNotValues) {
    Select();
    // One tall value among equal short ones makes a swap visible: if the values moved with the
    // captions, column 0 would hold a 10 percent bar and be grey where the last two checks expect
    // green.
    SetValues(*m_glove, {80, 10, 10, 10, 10}, 0, 0, {0, 0, 0});
    const wxImage right = Finger(400, 300);
    m_glove->type = 1;
    const wxImage left = Finger(400, 300);
    // Same-sized boxes: "Little" over column 0 of the left hand is drawn exactly like "Little"
    // over column 4 of the right hand, and "Thumb" likewise the other way round.
    const auto crop = [](const wxImage& img, int col) {
        const TextBox b = display::FingerCaptionBox(col, 400, 300);
        return img.GetSubImage(wxRect(b.left, b.top, b.right - b.left, b.bottom - b.top));
    };
    const auto same = [](const wxImage& a, const wxImage& b) {
        // The sizes are compared first because std::equal takes its length from the first image
        // alone and would read past the end of a smaller second one. The factor 3 is the red,
        // green and blue byte of each pixel.
        return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    };
    EXPECT_TRUE(same(crop(left, 0), crop(right, 4)));
    EXPECT_TRUE(same(crop(left, 4), crop(right, 0)));
    // Without this, the two matches above could also pass if every caption looked the same or none
    // were drawn.
    EXPECT_FALSE(same(crop(left, 0), crop(right, 0)));
    // The first value stays in column 0: a tall bar there in both pictures.
    const display::PixelRect tall = display::FingerBar(0, 80, 400, 300);
    EXPECT_EQ(At(left, tall.x + 20, tall.y + 5), kGreen);
    EXPECT_EQ(At(right, tall.x + 20, tall.y + 5), kGreen);
}

TEST_F(DisplayRender, AccStaticPictureWithoutGlove) {
    // Draw uses the stored diameter rather than working it out from the size it is given, so it
    // has to be set for 800 x 600 by hand. It comes to 200 here, the figure passed to
    // ComputeAccLayout below.
    m_acc->m_gaugeDiameter = display::GaugeDiameter(800, 600);
    const wxImage img = Acc(800, 600);
    const Rgb outline{130, 130, 130};
    const Rgb grid{120, 120, 120};
    EXPECT_EQ(At(img, 0, 300), outline);
    EXPECT_EQ(At(img, 400, 599), outline);
    EXPECT_EQ(At(img, 5, 5), kGrey);
    // The roll dial is centred on (132, 300) and the pitch dial on (396, 300). Both samples lie 50
    // pixels from the centre, one on a horizontal and one on a vertical crosshair.
    EXPECT_EQ(At(img, 182, 300), grid) << "roll crosshair";
    EXPECT_EQ(At(img, 396, 250), grid) << "pitch crosshair";
    EXPECT_EQ(At(img, 32 + 5, 300 - 40), kGrey) << "inside the roll dial";
    EXPECT_EQ(At(img, 20, 300), kGrey) << "outside the roll dial";
    EXPECT_EQ(At(img, 580, 120), grid) << "bar frame";
    EXPECT_EQ(CountGreen(img), 0);
    const display::AccLayout l = display::ComputeAccLayout(800, 600, 200);
    EXPECT_GT(Count(img, l.rollCaption, Whitish), 10);
    EXPECT_GT(Count(img, l.axisCaption[2], Whitish), 10);
    EXPECT_EQ(Count(img, l.rollValue, Whitish), 0);
    EXPECT_EQ(Count(img, l.axisValue[0], Whitish), 0);
}

TEST_F(DisplayRender, AccNeedlesBarsAndNumbers) {
    Select();
    SetValues(*m_glove, {0, 0, 0, 0, 0}, 0, 30, {1.5f, -1.5f, 0});
    m_acc->m_gaugeDiameter = display::GaugeDiameter(800, 600);
    const wxImage img = Acc(800, 600);
    // Roll 0: horizontal needle over the crosshair from (32, 300) to (232, 300).
    EXPECT_EQ(At(img, 60, 300), kGreen);
    EXPECT_EQ(At(img, 200, 300), kGreen);
    EXPECT_EQ(At(img, 132, 260), (Rgb{120, 120, 120})) << "vertical crosshair stays grey";
    // Pitch 30: the needle runs down to the right through the centre; sample along it.
    const display::PixelLine p = display::Needle(396, 300, 100, 30);
    for (const double t : {0.1, 0.3, 0.7, 0.9}) {
        const int x = static_cast<int>(p.from.x + t * (p.to.x - p.from.x));
        const int y = static_cast<int>(p.from.y + t * (p.to.y - p.from.y));
        EXPECT_TRUE(Greenish(At(img, x, y))) << x << "," << y << " " << At(img, x, y);
    }
    EXPECT_FALSE(Greenish(At(img, 396 + 50, 300 - 29))) << "mirror image of the needle";
    // X 1.5 runs right of the zero line 660, Y -1.5 to its left, Z 0 draws nothing.
    EXPECT_EQ(At(img, 680, 120), kGreen);
    EXPECT_EQ(At(img, 640, 120), kGrey);
    EXPECT_EQ(At(img, 720, 120), kGrey);
    EXPECT_EQ(At(img, 640, 300), kGreen);
    EXPECT_EQ(At(img, 680, 300), kGrey);
    EXPECT_EQ(Count(img, {581, 739, 451, 509}, Greenish), 0);
    const display::AccLayout l = display::ComputeAccLayout(800, 600, 200);
    for (const TextBox& box :
         {l.rollValue, l.pitchValue, l.axisValue[0], l.axisValue[1], l.axisValue[2]})
        EXPECT_GT(Count(img, box, Whitish), 10) << box.left << "," << box.top;
    // The bars' unit beside their numbers, "dyn. acc. (g)" under them, the three axis numbers
    // (0.00, -1.50, 1.50) as tall as each other (the dials' numbers carry their degrees).
    for (const TextBox& box : {l.axisUnit[0], l.axisUnit[1], l.axisUnit[2], l.unitCaption})
        EXPECT_GT(Count(img, box, Whitish), 3) << box.left << "," << box.top;
    const auto rowsOf = [&](const TextBox& b) {
        int first = -1, last = -1;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                if (Whitish(At(img, x, y))) {
                    first = first < 0 ? y - b.top : first;
                    last = y - b.top;
                    break;
                }
        return std::make_pair(first, last);
    };
    EXPECT_EQ(rowsOf(l.axisValue[0]), rowsOf(l.axisValue[2]));
    EXPECT_EQ(rowsOf(l.rollValue), rowsOf(l.pitchValue));
}

TEST_F(DisplayRender, AccDiameterIs100UntilTheFirstSizeEvent) {
    EXPECT_EQ(m_acc->m_gaugeDiameter, 100);
    Select();
    const wxImage img = Acc(800, 600);
    // With diameter 100 the needle spans 132 - 50 to 132 + 50. Column 100 lies within that, while
    // column 60 would be covered only by the 200 dial's span of 32 to 232.
    EXPECT_EQ(At(img, 100, 300), kGreen) << "needle from 82 to 182";
    EXPECT_FALSE(Greenish(At(img, 60, 300))) << "a 200 dial would reach here";
}

TEST_F(DisplayRender, TextIsCentredFittedAndLeavesItsFontSelected) {
    const TextBox box{100, 300, 50, 100};
    int fitted = 0;
    wxFont font;
    wxColour colour;
    const wxImage img = Render(400, 150, [&](wxMemoryDC& dc) {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        // The expected size is worked out from the extent of the text in this 14-point font, so it
        // must be selected before measuring, and the drawing has to start from the same font.
        dc.SetFont(wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        const wxSize measured = dc.GetTextExtent("Middle");
        fitted = display::FitFontSize(200, 50, measured.x, measured.y);
        DrawTextInBox(box.left, box.right, box.top, box.bottom, "Middle", &dc,
                      wxColour(255, 255, 0));
        // The font and colour are read inside the callback, while the drawing context still
        // exists, to see what DrawTextInBox left selected.
        font = dc.GetFont();
        colour = dc.GetTextForeground();
    });
    EXPECT_EQ(font.GetPointSize(), fitted);
    EXPECT_EQ(colour, wxColour(255, 255, 0));
    // The extremes start inverted, so a picture without text leaves right at -1 and the ASSERT
    // stops the test before the edge checks judge meaningless numbers.
    int left = 400, right = -1, top = 150, bottom = -1;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 400; ++x)
            if (img.GetRed(x, y) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "text drawn";
    EXPECT_GE(left, box.left);
    EXPECT_LT(right, box.right);
    EXPECT_GE(top, box.top);
    EXPECT_LT(bottom, box.bottom);
    // The box runs from 100 to 300, so its middle is 200. The tolerance allows for glyphs that do
    // not fill their measured width evenly.
    EXPECT_NEAR((left + right) / 2.0, 200, 4) << "centred across";
    EXPECT_GT(bottom - top, 20) << "fitted to the box height, not left at 14 points";
}

// Numbers of one shape share a fit once their digits prove alike; each must still come out as
// its own fresh fit draws it: widths, signs and digits of every kind, boxes of several sizes.
TEST_F(DisplayRender, KeptFitsDrawEveryNumberLikeAFreshFit) {
    const std::vector<TextBox> boxes = {{10, 170, 5, 45}, {10, 60, 5, 25}, {10, 310, 5, 125}};
    const std::vector<wxString> numbers = {
        "0.00", "11.11", "88.88", "100.00", "-1.17", "-97.43", "111.11", "7.77", "nan", "45.10",
        "-0.09", "1234.56", "9.19",
        // the dials' numbers carry a two-byte degree sign
        wxString::FromUTF8("-12.35\xC2\xB0"), wxString::FromUTF8("-98.76\xC2\xB0"),
        wxString::FromUTF8("180.00\xC2\xB0"), wxString::FromUTF8("7.09\xC2\xB0")};
    // Numbers are drawn from kept glyphs in the text's colour: colours that do not round
    // evenly are in the table.
    const wxColour colours[] = {*wxWHITE, wxColour(255, 170, 30), wxColour(90, 201, 127)};
    TextFits fits;
    for (const TextBox& b : boxes)
        for (const wxString& n : numbers) {
            const wxColour& colour = colours[(&n - numbers.data()) % 3];
            const auto draw = [&](bool kept) {
                return Render(320, 130, [&](wxMemoryDC& dc) {
                    dc.SetBackground(*wxBLACK_BRUSH);
                    dc.Clear();
                    if (kept)
                        fits.Draw(b.left, b.right, b.top, b.bottom, n, dc, colour);
                    else
                        DrawTextInBox(b.left, b.right, b.top, b.bottom, n, &dc, colour);
                });
            };
            const wxImage kept = draw(true), fresh = draw(false);
            int differing = 0;
            for (int y = 0; y < 130; ++y)
                for (int x = 0; x < 320; ++x)
                    differing += !(At(kept, x, y) == At(fresh, x, y));
            EXPECT_EQ(differing, 0)
                << n << " in a " << b.right - b.left << " x " << b.bottom - b.top << " box";
        }
}

// A text item's damage is the fitted text's bounds where its box is too small to hold it for
// sure: nothing drawn may fall outside them, or a change would leave old pixels behind. Boxes
// from roomy to a few pixels (the acceleration values' at 800 x 200 is 28 x 16), capped and not.
TEST_F(DisplayRender, FittedTextStaysInsideItsBounds) {
    struct Box {
        TextBox box;
        int maxSize;
    };
    const Box boxes[] = {{{40, 68, 30, 46}, 0},  {{40, 68, 30, 46}, 9}, {{40, 60, 30, 36}, 0},
                         {{40, 52, 30, 60}, 0},  {{40, 42, 40, 44}, 0}, {{40, 200, 20, 100}, 0},
                         {{20, 120, 40, 52}, 0}, {{60, 50, 40, 70}, 0}};
    const std::vector<wxString> texts = {"-0.00",
                                         "100.00",
                                         "-2.47",
                                         wxString::FromUTF8("-180.00\xC2\xB0"),
                                         "%",
                                         "g",
                                         "demo (right) COM 1",
                                         "Wj|y"};
    TextFits fits;
    for (const Box& b : boxes)
        for (const wxString& t : texts) {
            wxRect bounds;
            const wxImage img = Render(260, 130, [&](wxMemoryDC& dc) {
                dc.SetBackground(*wxBLACK_BRUSH);
                dc.Clear();
                bounds =
                    fits.Bounds(b.box.left, b.box.right, b.box.top, b.box.bottom, t, dc, b.maxSize);
                fits.Draw(b.box.left, b.box.right, b.box.top, b.box.bottom, t, dc, *wxWHITE,
                          b.maxSize);
            });
            int lit = 0, outside = 0;
            for (int y = 0; y < 130; ++y)
                for (int x = 0; x < 260; ++x)
                    if (!(At(img, x, y) == At(img, 0, 0))) {
                        ++lit;
                        outside += !bounds.Contains(x, y);
                    }
            EXPECT_GT(lit, 0) << t << " drawn";
            EXPECT_EQ(outside, 0) << t << " in " << b.box.right - b.box.left << " x "
                                  << b.box.bottom - b.box.top << " at most " << b.maxSize;
        }
}

// The numbers' text is printed without wx's formatter; it must read exactly as that one's.
TEST(ValueText, PrintsAsTheToolkitsFormatter) {
    // The table covers a negative zero, values beside a rounding step, and 45.125, which is exact
    // in binary and so a true tie at two decimals. -3.4e38 needs 43 characters: a sign, 39 digits,
    // the point and two decimals.
    for (const float v :
         {0.0f, -0.0f, 0.004f, 0.005f, 45.125f, -97.43f, 100.0f, 1e38f, -3.4e38f,
          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(ValueText(v), wxString::Format("%3.2f", static_cast<double>(v)).ToStdString())
            << v;
}

TEST_F(DisplayRender, TinyAndReversedBoxesDrawWithOnePointFonts) {
    // The fit gives 0 or a negative size for these; wx would assert on such a font.
    const TextBox boxes[] = {{10, 10, 10, 10}, {10, 12, 10, 30}, {40, 10, 10, 30}};
    for (const TextBox& b : boxes) {
        int size = 0;
        Render(50, 50, [&](wxMemoryDC& dc) {
            DrawTextInBox(b.left, b.right, b.top, b.bottom, "Acceleration X", &dc, *wxWHITE);
            size = dc.GetFont().GetPointSize();
        });
        EXPECT_EQ(size, 1) << b.left << "," << b.right;
    }
    // A panel shrunk to a few pixels draws all its texts that way without complaint.
    Select();
    // These two draws have no expectation of their own; they pass by finishing without an
    // assertion from wx.
    Finger(12, 9);
    Acc(12, 9);
}

TEST_F(DisplayRender, EmptyClientAreaPaintsNothing) {
    Select();
    // The target stays 20 x 20 while the size handed to the panel has a zero side. Pixel (0, 0)
    // would be covered by any picture at all, so finding Render's starting colour there shows that
    // nothing was copied.
    for (const wxSize size : {wxSize(0, 300), wxSize(400, 0), wxSize(0, 0)}) {
        const wxImage fingerImg =
            Render(20, 20, [&](wxMemoryDC& dc) { m_finger->PaintBuffered(dc, size.x, size.y); });
        const wxImage accImg =
            Render(20, 20, [&](wxMemoryDC& dc) { m_acc->PaintBuffered(dc, size.x, size.y); });
        EXPECT_EQ(At(fingerImg, 0, 0), kUnpainted);
        EXPECT_EQ(At(accImg, 0, 0), kUnpainted);
    }
}

TEST_F(DisplayRender, BufferedPaintCopiesTheWholePicture) {
    Select();
    SetValues(*m_glove, {50, 50, 50, 50, 50}, 0, 0, {1.5f, 0, 0});
    const wxImage direct = Finger(400, 300);
    const wxImage buffered =
        Render(400, 300, [&](wxMemoryDC& dc) { m_finger->PaintBuffered(dc, 400, 300); });
    // The outline's rounded corners let the underlying pixel through, and the two targets
    // start with different contents there; everything else is the same picture.
    int differing = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool corner = (x == 0 || x == 399) && (y == 0 || y == 299);
            if (!corner && !(At(direct, x, y) == At(buffered, x, y)))
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    m_acc->m_gaugeDiameter = 200;
    const wxImage acc =
        Render(800, 600, [&](wxMemoryDC& dc) { m_acc->PaintBuffered(dc, 800, 600); });
    // The last column and a bar pixel far from the origin show that the copy reaches across the
    // whole width.
    EXPECT_EQ(At(acc, 799, 300), (Rgb{130, 130, 130}));
    EXPECT_EQ(At(acc, 680, 120), kGreen);
}

} // namespace
