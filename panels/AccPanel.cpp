/*
 * Draws the roll and pitch dials and the three acceleration bars as a scene made from one set of
 * inputs. InputsNow gathers the size, status and glove values, and SceneOf turns them into a
 * static layer plus separate items for needles, numbers, bars and the reason band. The static
 * layer and the items carry keys built from what they show. Label sizes come from SizesOf, which
 * keeps its last result for as long as the text boxes it was fitted to stay the same.
 */
#include "AccPanel.h"

#include "AccLayout.h"
#include "StaleOverlay.h"

#include <algorithm>

#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/translation.h>

AccPanel::AccPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style, const wxString& /*name*/)
    : LiveDisplay(parent, id, pos, size, style, "accpanel", wxColour(0, 0, 0)),
      m_gaugeDiameter(display::kInitialGaugeDiameter) {}

AccPanel::~AccPanel() = default;

void AccPanel::SetStatus(const display::ShownStatus& status) {
    if (status.reason == m_reason && status.replay == m_replay)
        return;
    m_reason = status.reason;
    m_replay = status.replay;
    Refresh(false);
}

void AccPanel::Resized(int w, int h) {
    m_gaugeDiameter = display::GaugeDiameter(w, h);
}

// The glove is compared by address, so switching between two gloves with equal values still counts
// as a change. An input added to AccInputs must be compared here too, or two different pictures
// would pass as equal.
bool AccInputs::operator==(const AccInputs& o) const {
    return w == o.w && h == o.h && diameter == o.diameter && glove == o.glove &&
           reason == o.reason && replay == o.replay && values == o.values;
}

// With no glove selected, the values stay at their defaults, and SceneOf stops before it reads
// them.
AccInputs AccPanel::InputsNow(int w, int h) const {
    AccInputs in;
    in.w = w;
    in.h = h;
    in.diameter = m_gaugeDiameter;
    DataGlove* glove = ShownGlove();
    in.glove = glove;
    in.reason = m_reason;
    in.replay = m_replay;
    // One short copy under the glove's lock: needles, bars and numbers show the same sample.
    if (glove)
        in.values = glove->Snapshot();
    return in;
}

// The table holds the untranslated texts and the translation is looked up on each call. The axis
// must lie between 0 and kAccAxes - 1, as it indexes the table directly.
wxString AccPanel::AxisCaption(int axis) {
    static const char* const captions[display::kAccAxes] = {"Acceleration X", "Acceleration Y",
                                                            "Acceleration Z"};
    return wxGetTranslation(captions[axis]);
}

namespace {
// Whether two layouts put every text the sizes are fitted to in the same boxes.
bool SameTextBoxes(const display::AccLayout& a, const display::AccLayout& b) {
    for (int axis = 0; axis < display::kAccAxes; ++axis)
        if (!(a.axisCaption[axis] == b.axisCaption[axis]))
            return false;
    // The pitch number, the units and the other bars' numbers borrow sizes fitted to the roll box
    // or the first bar's box, so their own boxes need no comparison.
    return a.rollCaption == b.rollCaption && a.pitchCaption == b.pitchCaption &&
           a.rollValue == b.rollValue && a.axisValue[0] == b.axisValue[0];
}
} // namespace

// The reference returned points to the one cached set, which a later call with different text
// boxes overwrites; use it at once or copy it.
const AccPanel::Sizes& AccPanel::SizesOf(const display::AccLayout& l, wxDC& dc) {
    if (m_sizesKnown && SameTextBoxes(l, m_sizesLayout))
        return m_sizes;
    // One type size per kind of label: the one the text that needs the smallest fits; the
    // numbers at the size of the widest usual one, so they no longer grow and shrink.
    const auto fit = [&](const display::TextBox& b, const wxString& text) {
        return m_fits.Size(b.right - b.left, b.bottom - b.top, text, dc);
    };
    Sizes s;
    // Taking the smaller of the two fits lets both dial captions share one size without either
    // overflowing its box.
    s.dialCaption = std::min(fit(l.rollCaption, wxGetTranslation("Roll")),
                             fit(l.pitchCaption, wxGetTranslation("Pitch")));
    s.axisCaption = fit(l.axisCaption[0], AxisCaption(0));
    for (int axis = 1; axis < display::kAccAxes; ++axis)
        s.axisCaption = std::min(s.axisCaption, fit(l.axisCaption[axis], AxisCaption(axis)));
    // The longest dial text sets the size: a sign, three digits, two decimals and the degree sign,
    // which is the two bytes C2 B0 in UTF-8.
    s.dialValue = fit(l.rollValue, wxString::FromUTF8("-180.00\xC2\xB0"));
    s.axisValue = fit(l.axisValue[0], "-0.00");
    m_sizes = s;
    m_sizesLayout = l;
    m_sizesKnown = true;
    return m_sizes;
}

// The drawing functions capture by value what they need from the inputs, because `in` is only a
// reference and they may run after this returns. Several also hold `this`, so they must not
// outlive the panel.
LiveScene AccPanel::SceneOf(const AccInputs& in) {
    LiveScene scene;
    scene.valid = true;
    const int w = in.w, h = in.h;
    const display::AccLayout l = display::ComputeAccLayout(w, h, in.diameter);
    // Only tested for null below; the numbers come from the copy in in.values, so drawing needs no
    // lock on the glove.
    const DataGlove* glove = in.glove;
    const wxColour grey(70, 70, 70);
    // Old values keep their picture, drawn faint, with the reason across it.
    const bool dimmed = glove && !in.reason.empty();
    const wxColour white = Shade(wxColour(255, 255, 255), dimmed, grey);
    // Despite its name this is the replay colour while a replay is shown; needles and bars both
    // use it.
    const wxColour green = Shade(in.replay ? kReplayColour : wxColour(0, 255, 0), dimmed, grey);
    // The key holds the inputs the static layer depends on. Replay is left out because it changes
    // only the needle and bar colour, which that layer does not use.
    scene.staticKey = Key({w, h, in.diameter, dimmed});

    scene.drawStatic = [this, l, w, h, dimmed, grey, white](wxDC& dc) {
        const auto text = [&](const display::TextBox& b, const wxString& s, int size) {
            m_fits.Draw(b.left, b.right, b.top, b.bottom, s, dc, white, size);
        };
        const Sizes sizes = SizesOf(l, dc);
        // No later line of this function sets another brush, so the dials and bar frames are
        // filled with the background grey as well.
        dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(Shade(wxColour(130, 130, 130), dimmed, grey), 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(0, 0, w, h);
        text(l.rollCaption, wxGetTranslation("Roll"), sizes.dialCaption);
        text(l.pitchCaption, wxGetTranslation("Pitch"), sizes.dialCaption);
        dc.DrawCircle(l.rollX, l.cy, l.r);
        dc.DrawCircle(l.pitchX, l.cy, l.r);

        dc.SetPen(wxPen(Shade(wxColour(120, 120, 120), dimmed, grey), 1, wxPENSTYLE_SOLID));
        // The cross through each dial spans its full diameter: a centre at (100, 60) with radius
        // 40 gives a vertical from y 20 to y 100 and a horizontal from x 60 to x 140.
        for (const int cx : {l.rollX, l.pitchX}) {
            dc.DrawLine(cx, l.cy - l.r, cx, l.cy + l.r);
            dc.DrawLine(cx - l.r, l.cy, cx + l.r, l.cy);
        }
        for (int axis = 0; axis < display::kAccAxes; ++axis) {
            text(l.axisCaption[axis], AxisCaption(axis), sizes.axisCaption);
            const display::PixelRect f = l.axisFrame[axis];
            dc.DrawRectangle(f.x, f.y, f.width, f.height);
            text(l.axisUnit[axis], "g", sizes.axisValue);
        }
        // The bars are the dynamic acceleration, not the tilt: a still hand shows 0 however it
        // is held.
        text(l.unitCaption, wxGetTranslation("dyn. acc. (g)"), sizes.axisCaption);
    };
    // Without a glove the scene is the static layer alone, and a reason is not shown either, since
    // dimmed also requires a glove.
    if (!glove)
        return scene;
    const GloveValues& values = in.values;

    for (const auto& [cx, angle] : {std::pair{l.rollX, values.roll}, {l.pitchX, values.pitch}}) {
        // The key is made of the end pixels, not the angle, so a change too small to move either
        // end leaves the key as it was.
        const display::PixelLine n = display::Needle(cx, l.cy, l.r, angle);
        LiveItem needle{Around(n.from.x, n.from.y, n.to.x, n.to.y, 3),
                        Key({n.from.x, n.from.y, n.to.x, n.to.y}), [n, green](wxDC& dc) {
                            dc.SetPen(wxPen(green, 2, wxPENSTYLE_SOLID));
                            dc.DrawLine(n.from.x, n.from.y, n.to.x, n.to.y);
                        }};
        scene.items.push_back(std::move(needle));
    }
    // The dials' numbers carry their degree sign, in their wide boxes; the bars' narrow ones
    // have their g beside them.
    const auto number = [&](const display::TextBox& b, float v, bool dial) {
        // The shown text is itself the key: two readings that format to the same text give equal
        // keys.
        std::string key = ValueText(v) + (dial ? "\xC2\xB0" : "");
        const wxString text = wxString::FromUTF8(key);
        // The bounds must be known before anything is painted, hence the measuring DC. They use
        // the same size as the drawing below, so the text and its bounds agree.
        const Sizes& fitted = SizesOf(l, MeasureDC());
        const wxRect bounds =
            TextItemBounds(b, text, dial ? fitted.dialValue : fitted.axisValue, w, h);
        // The text was made from the key above, so the key can be moved away here. The sizes are
        // asked for again when drawing, as the cache may by then hold another layout's.
        scene.items.push_back({bounds, std::move(key), [this, b, text, white, l, dial](wxDC& dc) {
                                   const Sizes& sizes = SizesOf(l, dc);
                                   m_fits.Draw(b.left, b.right, b.top, b.bottom, text, dc, white,
                                               dial ? sizes.dialValue : sizes.axisValue);
                               }});
    };
    number(l.rollValue, values.roll, true);
    number(l.pitchValue, values.pitch, true);
    for (int axis = 0; axis < display::kAccAxes; ++axis)
        number(l.axisValue[axis], values.acc[axis], false);

    for (int axis = 0; axis < display::kAccAxes; ++axis) {
        const display::PixelRect b = display::AxisBar(l, axis, values.acc[axis]);
        // A 2-pixel green outline, the needles' pen.
        scene.items.push_back({Around(b.x, b.y, b.x + b.width, b.y + b.height, 3),
                               Key({b.x, b.y, b.width, b.height}),
                               [b, green](wxDC& dc) {
                                   dc.SetPen(wxPen(green, 2, wxPENSTYLE_SOLID));
                                   dc.SetBrush(wxBrush(green, wxBRUSHSTYLE_SOLID));
                                   dc.DrawRectangle(b.x, b.y, b.width, b.height);
                               },
                               3});
    }
    if (dimmed)
        scene.items.push_back(
            {wxRect(0, 0, w, h), "r" + in.reason, [w, h, reason = in.reason](wxDC& dc) {
                 // The reason is captured as its own copy, and it is part of the item's key, so a
                 // new reason gives a new key even at the same size.
                 DrawReasonBand(dc, display::ReasonBand(w, h), reason);
             }});
    return scene;
}
