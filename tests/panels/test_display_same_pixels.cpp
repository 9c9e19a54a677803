// The kept pictures show exactly what a full paint drew: a table of sizes, hand types and
// sequences of values goes through one panel paint after paint, so each paint redraws only
// what changed since the one before (every other one after a refresh), and every paint is compared
// pixel for pixel with a full paint of the same values on a fresh bitmap.
#include "AccLayout.h"
#include "AccPanel.h"
#include "FingerPanel.h"
#include "FullPaint.h"
#include "GuiTest.h"
#include "Offscreen.h"
#include "PanelTestSupport.h"

#include <wx/frame.h>

#include <vector>

using namespace paneltest;

namespace {

struct Step {
    std::array<float, 5> percent;
    float roll, pitch;
    std::array<float, 3> acc;
    bool selfcalib = false;
    std::string header;
    std::string reason;
};

struct Case {
    int w, h, handType;
    std::vector<Step> steps;
};

// Bars up and down (past the frame, below zero), needles round, numbers of every width, the
// ranges learnt, a header and the stale band coming and going, also with the values unchanged.
const std::vector<Step> kMotion = {
    {{0, 0, 0, 0, 0}, 0, 0, {0, 0, 0}, false, "", ""},
    {{10, 50, 90, 100, 30}, 15, -20, {0.5f, -0.5f, 1}, false, "", ""},
    {{12.5f, 49.99f, 91, 100, 29}, 16, -21, {0.51f, -0.5f, 1}, false, "", ""},
    {{120, -15, 0.01f, 55, 100}, -179, 179, {3.2f, -3.2f, -2}, true, "", ""},
    {{119, -14, 3, 56, 99}, -150, 90, {3, -3, 0}, true, "", ""},
    {{40, 40, 40, 40, 40}, 45, 45, {1.5f, 1.5f, 1.5f}, false, "demo (right) COM 1", ""},
    {{41, 39, 40, 40, 40},
     44,
     46,
     {1.4f, 1.6f, 1.5f},
     false,
     "demo (right) COM 1",
     "No new values for 3 s"},
    {{41, 39, 40, 40, 40}, 44, 46, {1.4f, 1.6f, 1.5f}, false, "demo (right) COM 1", ""},
    {{5, 95, 60, 20, 75}, -90, 0, {-1, 2, -0.25f}, true, "demo (right) COM 1", ""},
    {{5, 95, 60, 20, 75}, -90, 0, {-1, 2, -0.25f}, false, "", ""},
    {{5, 95, 60, 20, 75}, -90, 0, {-1, 2, -0.25f}, false, "demo (left) COM 2", ""},
};

class SamePixels : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "same pixels");
        m_finger = new FingerPanel(m_frame, -1, wxPoint(10, 10), wxSize(200, 200), 0);
        m_acc = new AccPanel(m_frame, -1, wxPoint(10, 10), wxSize(200, 200), 0);
        m_finger->m_project = &m_project;
        m_acc->m_project = &m_project;
        m_project.AddGlove("demo", GetParam().handType, 1);
        m_glove = &m_project.m_gloves[0];
    }
    void TearDown() override {
        m_project.m_selectedGlove = nullptr;
        m_frame->Destroy();
        guitest::Pump(10);
    }
    void Apply(const Step& s) {
        SetValues(*m_glove, s.percent, s.roll, s.pitch, s.acc);
        {
            std::lock_guard<std::mutex> guard(m_glove->lock);
            m_glove->selfcalib = s.selfcalib;
            for (int j = 0; j < DataGlove::kFingers; ++j) {
                m_glove->fmin[j] = 100 + 40 * j + static_cast<int>(s.percent[j]);
                m_glove->fmax[j] = 700 + 30 * j - static_cast<int>(s.percent[j]);
            }
        }
        display::ShownStatus status;
        status.header = s.header;
        status.reason = s.reason;
        m_finger->SetStatus(status);
        m_acc->SetStatus(status);
        m_status = status;
    }

    Project m_project;
    DataGlove* m_glove = nullptr;
    display::ShownStatus m_status;
    wxFrame* m_frame = nullptr;
    FingerPanel* m_finger = nullptr;
    AccPanel* m_acc = nullptr;
};

// Pixels that differ, with the first one named.
int Differing(const wxImage& a, const wxImage& b, std::string& first) {
    int n = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (!(At(a, x, y) == At(b, x, y)) && n++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
    return n;
}

TEST_P(SamePixels, EveryPaintMatchesAFullPaint) {
    const Case& c = GetParam();
    const int diameter = display::GaugeDiameter(c.w, c.h);
    m_acc->m_gaugeDiameter = diameter;
    // A refresh asks for the client area's picture: the same size as the paints.
    for (wxWindow* panel : {static_cast<wxWindow*>(m_finger), static_cast<wxWindow*>(m_acc)}) {
        panel->SetClientSize(c.w, c.h);
        ASSERT_EQ(panel->GetClientSize(), wxSize(c.w, c.h));
    }
    // No glove first, then the glove's values one paint after another.
    std::vector<const Step*> steps = {nullptr};
    for (const Step& s : c.steps)
        steps.push_back(&s);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i]) {
            m_project.m_selectedGlove = m_glove;
            Apply(*steps[i]);
        }
        DataGlove* shown = m_project.m_selectedGlove.load();
        // Every other paint follows a refresh, as on screen: it may show the scene the refresh
        // made instead of making its own.
        if (i % 2 == 1) {
            m_finger->RefreshDisplay();
            m_acc->RefreshDisplay();
        }
        const auto kept = [&](auto* panel) {
            return Render(c.w, c.h, [&](wxMemoryDC& dc) { panel->PaintBuffered(dc, c.w, c.h); });
        };
        const wxImage fingerFull = Render(c.w, c.h, [&](wxMemoryDC& dc) {
            PaintOffscreen(dc, c.w, c.h,
                           [&](wxDC& mem) { fullpaint::Finger(mem, c.w, c.h, shown, m_status); });
        });
        const wxImage accFull = Render(c.w, c.h, [&](wxMemoryDC& dc) {
            PaintOffscreen(dc, c.w, c.h, [&](wxDC& mem) {
                fullpaint::Acc(mem, c.w, c.h, shown, m_status.reason, diameter);
            });
        });
        std::string where;
        EXPECT_EQ(Differing(kept(m_finger), fingerFull, where), 0)
            << "finger panel, paint " << i << ", first at " << where;
        EXPECT_EQ(Differing(kept(m_acc), accFull, where), 0)
            << "acceleration panel, paint " << i << ", first at " << where;
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndHands, SamePixels,
                         ::testing::Values(Case{344, 327, 0, kMotion}, Case{344, 327, 1, kMotion},
                                           Case{798, 200, 0, kMotion}, Case{800, 600, 1, kMotion},
                                           Case{400, 300, 0, kMotion}, Case{150, 90, 1, kMotion},
                                           Case{1280, 900, 0, kMotion}));

} // namespace
