/*
 * Shows the hand pane by turning the glove readings, view, bend choice and status into one
 * HandPicture and drawing it when it differs enough from the picture shown last. Setters store
 * their value and call RefreshDisplay, which marks the clock's tick when joined and otherwise goes
 * to DrawIfDue; both routes end in Draw. Only a successful Draw updates m_shown and the time and
 * cost kept with it, which Due and DrawIfDue compare against. When GL fails, ShowFallback replaces
 * the canvas with text, and a null m_canvas then stops the drawing paths.
 */
#include "HandPanel.h"

#include "GlSupport.h"
#include "HandLabels.h"
#include "HandScene.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <ctime>

namespace handview {

// Kept untranslated here; PictureNow translates it each time it is used.
const char* const kNoGloveText = "No glove selected";

namespace {
// The GUI thread's CPU time: what a picture costs it, waiting for the X server left out.
int64_t ThreadCpuNs() {
    // Zeroed first, so a failing clock_gettime yields 0 rather than garbage.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
} // namespace

HandPanel::HandPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 200), 0, "handpanel") {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    m_calibrated = new wxRadioButton(this, wxID_ANY, _("Calibrated"), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    m_calibrated->SetToolTip(_("Bend from the glove's pose calibration, or from its learnt "
                               "ranges where it has none"));
    m_raw = new wxRadioButton(this, wxID_ANY, _("Raw"));
    m_raw->SetToolTip(_("Bend from the sensors' readings alone, 0 to 1023, before any "
                        "calibration"));
    m_calibrated->SetValue(true);
    bar->Add(m_calibrated, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(6));
    bar->Add(m_raw, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    column->Add(bar, 0, wxTOP | wxBOTTOM, FromDIP(2));
    SetSizer(column);
    for (wxRadioButton* b : {m_calibrated, m_raw})
        b->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            SetBend(m_raw->GetValue() ? hand::Bend::Raw : hand::Bend::Calibrated);
        });

    // Probed before any canvas exists: on failure the constructor leaves m_canvas null and only
    // the radio buttons and the message are shown.
    const GlProbe probe = ProbeDisplay();
    if (!probe.ok) {
        ShowFallback(probe.problem);
        return;
    }
    m_canvas = new HandCanvas(this);
    column->Add(m_canvas, 1, wxEXPAND);
    // A paint event goes straight to Draw, past the comparison and the frame time, because the
    // window's content has to be restored even when the picture is unchanged.
    m_canvas->onPaint = [this] { DrawNow(); };
    m_canvas->onDrag = [this](int dx, int dy) {
        const wxSize size = m_canvas->GetClientSize();
        SetView(hand::Dragged(m_view, dx, dy, size.x, size.y));
    };
    m_canvas->onWheel = [this](double notches) { SetView(hand::Zoomed(m_view, notches)); };
    m_canvas->onReset = [this] { SetView(hand::ViewAngles()); };
}

HandPanel::~HandPanel() = default;

void HandPanel::JoinClock(DisplayClock& clock) {
    // The clock's period feeds FrameIntervalNs, so joining also changes how soon a next picture
    // may follow.
    m_periodNs = clock.PeriodNs();
    // GL draws straight into its window by either of the clock's paths.
    m_tick = clock.Join(
        *this, [this] { return Due(); }, [this](FramePath) { DrawIfDue(); });
}

void HandPanel::ShowFallback(const std::string& problem) {
    if (m_canvas) {
        // Possibly inside the canvas's own handler: it goes once that has returned.
        m_canvas->Hide();
        GetSizer()->Detach(m_canvas);
        wxTheApp->ScheduleForDestruction(m_canvas);
        // Cleared at once although destruction comes later, so nothing draws to the hidden canvas
        // in between.
        m_canvas = nullptr;
    }
    // The text is made once; a later call keeps the first problem's message.
    if (!m_fallback) {
        m_fallback = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(FallbackMessage(problem)),
                                      wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
        GetSizer()->Add(m_fallback, 1, wxEXPAND | wxALL, FromDIP(12));
        m_fallback->Wrap(FromDIP(360));
    }
    Layout();
}

wxString HandPanel::FallbackText() const {
    return m_fallback ? m_fallback->GetLabel() : wxString();
}

void HandPanel::SetStatus(const display::ShownStatus& status) {
    if (status.header == m_status.header && status.reason == m_status.reason)
        return;
    m_status = status;
    RefreshDisplay();
}

void HandPanel::SetBend(hand::Bend bend) {
    m_bend = bend;
    // SetValue sends no radio event, so setting the buttons here does not call back into SetBend.
    m_calibrated->SetValue(bend == hand::Bend::Calibrated);
    m_raw->SetValue(bend == hand::Bend::Raw);
    RefreshDisplay();
}

void HandPanel::SetView(const hand::ViewAngles& view) {
    m_view = view;
    RefreshDisplay();
}

hand::HandPicture HandPanel::PictureNow() const {
    hand::HandPicture picture;
    if (m_canvas) {
        const wxSize size = m_canvas->GetClientSize();
        picture.w = size.x;
        picture.h = size.y;
    }
    picture.view = m_view;
    picture.bend = m_bend;
    if (m_source)
        for (const hand::GloveReading& reading : m_source())
            picture.hands.push_back(hand::PoseOf(reading, m_bend));
    // Without a hand the status is left out altogether: the empty reason means no band and no
    // fading.
    if (picture.hands.empty()) {
        picture.header = wxGetTranslation(kNoGloveText).utf8_string();
    } else {
        picture.header = m_status.header;
        picture.reason = m_status.reason;
    }
    return picture;
}

bool HandPanel::Due() const {
    if (!m_canvas)
        return false;
    // Until a first picture has succeeded there is nothing to compare with, so a draw is due
    // regardless of time.
    if (!m_shownValid)
        return true;
    // The time first: within the frame time nothing is read.
    return m_clock() >= m_lastDrawNs + FrameIntervalNs() && hand::NeedsDraw(m_shown, PictureNow());
}

void HandPanel::RefreshDisplay() {
    if (!m_canvas || !IsShownOnScreen())
        return;
    if (m_tick.Joined()) {
        m_tick.Mark(); // drawn at the clock's next tick if it is due then
        return;
    }
    DrawIfDue();
}

void HandPanel::DrawIfDue() {
    // Taken once and passed on, so the picture compared is the very one drawn, even if the source
    // changes meanwhile.
    const hand::HandPicture picture = PictureNow();
    if (m_shownValid &&
        (!hand::NeedsDraw(m_shown, picture) || m_clock() < m_lastDrawNs + FrameIntervalNs()))
        return;
    Draw(picture);
}

void HandPanel::MakeLabels(const hand::HandPicture& picture,
                           Label labels[HandRenderer::kLabelSlots]) {
    // The size belongs in the key because the label boxes follow from it: the same texts at
    // 400x300 and 500x300 need new images.
    const std::string key = std::to_string(picture.w) + "x" + std::to_string(picture.h) + "\n" +
                            picture.header + "\n" + picture.reason;
    if (key != m_labelsKey) {
        m_labels[0] = HeaderLabel(picture.header, picture.w, picture.h, kBackground);
        m_labels[1] = ReasonLabel(picture.reason, picture.w, picture.h);
        m_labelsKey = key;
    }
    for (int i = 0; i < HandRenderer::kLabelSlots; ++i)
        labels[i] = m_labels[i];
}

void HandPanel::Draw(const hand::HandPicture& picture) {
    if (!m_canvas || !IsShownOnScreen())
        return;
    Label labels[HandRenderer::kLabelSlots];
    MakeLabels(picture, labels);
    // Measured after the labels are made, so their occasional remaking does not raise the average
    // that sets the frame time.
    const int64_t cpuBefore = ThreadCpuNs();
    // If Render returns false without Failed(), the shown picture and its time stay as they were,
    // so the change remains due and is tried again.
    if (m_canvas->Render(SceneOf(picture), labels)) {
        // The first picture also made the context and the shaders: not what pictures cost.
        if (m_draws > 0)
            m_drawCpuNs = hand::AverageCost(m_drawCpuNs, ThreadCpuNs() - cpuBefore);
        m_shown = picture;
        m_shownValid = true;
        ++m_draws;
        m_lastDrawNs = m_clock();
    } else if (m_canvas->Failed()) {
        ShowFallback(m_canvas->Problem());
    }
}

// Leaves m_shown and the draw count alone, but shares the label cache: another size or text here
// makes the next on-screen draw remake its labels.
std::vector<uint8_t> HandPanel::RenderOffscreen(const hand::HandPicture& picture) {
    if (!m_canvas)
        return {};
    Label labels[HandRenderer::kLabelSlots];
    MakeLabels(picture, labels);
    return m_canvas->RenderOffscreen(SceneOf(picture), labels);
}

} // namespace handview
