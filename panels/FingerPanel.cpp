/*
 * Draws a column per finger, with caption, bar and percentage, as a scene of one static layer and
 * separately keyed items. InputsNow copies everything a frame depends on, and SceneOf builds the
 * picture from that copy alone, apart from the font fits kept in m_fits and ValueSize. The tooltip
 * takes its own path: mouse events set m_tipColumn, and UpdateTip reads a fresh snapshot for that
 * column.
 */
#include "FingerPanel.h"

#include "FingerLayout.h"
#include "FingerTip.h"
#include "StaleOverlay.h"

#include <algorithm>

#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/translation.h>

FingerPanel::FingerPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style, const wxString& /*name*/)
    : LiveDisplay(parent, id, pos, size, style, "addutentedlg", wxColour(70, 70, 70)) {
    Bind(wxEVT_MOTION, &FingerPanel::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &FingerPanel::OnLeave, this);
}

const wxColour kRangeColour(0, 200, 255);

FingerPanel::~FingerPanel() = default;

// A pointer at rest sends no motion events, so the tip's figures are renewed here while it is over
// a column. A negative m_tipColumn means it is over none.
void FingerPanel::Refreshing() {
    if (m_tipColumn >= 0)
        UpdateTip();
}

void FingerPanel::SetStatus(const display::ShownStatus& status) {
    // An equal status causes no repaint, so it can be set again at no cost.
    if (status == m_status)
        return;
    m_status = status;
    Refresh(false);
}

void FingerPanel::OnMotion(wxMouseEvent& event) {
    const wxSize size = GetClientSize();
    m_tipColumn = display::FingerColumnAt(event.GetX(), event.GetY(), size.x, size.y);
    UpdateTip();
    event.Skip();
}

void FingerPanel::OnLeave(wxMouseEvent& event) {
    // With no column UpdateTip works out an empty text, which removes the tip.
    m_tipColumn = -1;
    UpdateTip();
    event.Skip();
}

void FingerPanel::UpdateTip() {
    const DataGlove* glove = ShownGlove();
    wxString tip;
    if (glove && m_tipColumn >= 0) {
        // One snapshot for all three figures, so the percentage and its range belong to the same
        // sample.
        const GloveValues v = glove->Snapshot();
        const int col = m_tipColumn;
        const PoseCalibration pose = m_poseSource ? m_poseSource() : PoseCalibration();
        tip = wxString::FromUTF8(
            display::FingerTip(col, glove->type, v.percent[col], v.fmin[col], v.fmax[col], pose));
    }
    // Repeated calls often give the same text; only a changed one reaches the window.
    if (GetToolTipText() == tip)
        return;
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(tip);
}

int FingerPanel::ValueSize(int w, int h, wxDC& dc) {
    // Every value at the size the widest usual one fits: a percentage keeps its size whatever
    // its digits.
    // Worked out once per size: every number of every frame asks for it.
    if (m_valueSizeW == w && m_valueSizeH == h)
        return m_valueSize;
    // Column 0's box decides the size for every column. The result is kept for one w and h
    // whatever `dc` is, so measuring and drawing use the same size.
    const display::TextBox b = display::FingerValueBox(0, w, h);
    m_valueSize = m_fits.Size(b.right - b.left, b.bottom - b.top, "100.00", dc);
    m_valueSizeW = w;
    m_valueSizeH = h;
    return m_valueSize;
}

// Covers every field InputsNow fills. A new input that SceneOf reads must be compared here too, or
// a change in it passes for no change.
bool FingerInputs::operator==(const FingerInputs& o) const {
    return w == o.w && h == o.h && glove == o.glove && type == o.type && status == o.status &&
           values == o.values;
}

// Without a glove, `type` and `values` keep their defaults, and SceneOf does not read the values
// then.
FingerInputs FingerPanel::InputsNow(int w, int h) const {
    FingerInputs in;
    in.w = w;
    in.h = h;
    DataGlove* glove = ShownGlove();
    in.glove = glove;
    in.status = m_status;
    if (glove) {
        in.type = glove->type;
        // One short copy under the glove's lock: bars and numbers show the same sample.
        in.values = glove->Snapshot();
    }
    return in;
}

// Items are pushed from back to front: bars, values, range brackets, header, reason band. The
// drawing lambdas run after this returns, so they capture their figures by value and use `this`
// only for the shared text fits.
LiveScene FingerPanel::SceneOf(const FingerInputs& in) {
    LiveScene scene;
    scene.valid = true;
    const int w = in.w, h = in.h;
    const DataGlove* glove = in.glove;
    const wxColour grey(70, 70, 70);
    // Old values keep their picture, drawn faint, with the reason across it.
    const bool dimmed = glove && !in.status.reason.empty();
    const wxColour white = Shade(wxColour(255, 255, 255), dimmed, grey);
    // A replayed glove's bars and header are in the replay's colour, never a live glove's.
    const wxColour green =
        Shade(in.status.replay ? kReplayColour : wxColour(0, 255, 0), dimmed, grey);
    const int type = in.type;
    // Lists what the static drawing depends on: the size places everything, `dimmed` sets the
    // colours, and the glove's presence and type choose the captions. Anything new that drawStatic
    // uses belongs in this key.
    scene.staticKey = Key({w, h, dimmed, glove != nullptr, type});

    scene.drawStatic = [this, w, h, dimmed, white, grey, haveGlove = glove != nullptr,
                        type](wxDC& dc) {
        // The black outline is the memory context's initial pen, set here so any dc draws
        // alike.
        dc.SetPen(wxPen(Shade(wxColour(0, 0, 0), dimmed, grey), 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(0, 0, w, h);
        // The five names at one size, the one the longest name fits; each value's unit beside
        // it at the values' size.
        wxString captions[display::kFingerColumns];
        int size = 0;
        for (int col = 0; col < display::kFingerColumns; ++col) {
            captions[col] =
                wxGetTranslation(wxString::FromUTF8(display::FingerCaption(col, haveGlove, type)));
            const display::TextBox b = display::FingerCaptionBox(col, w, h);
            const int fit = m_fits.Size(b.right - b.left, b.bottom - b.top, captions[col], dc);
            // The first caption sets the size, as a minimum taken from the initial 0 would stay 0.
            // Fits of 14, 11 and 12 give 11 for all.
            size = col == 0 ? fit : std::min(size, fit);
        }
        // A second pass, because the common size is known only once every caption has been
        // measured.
        for (int col = 0; col < display::kFingerColumns; ++col) {
            const display::TextBox b = display::FingerCaptionBox(col, w, h);
            m_fits.Draw(b.left, b.right, b.top, b.bottom, captions[col], dc, white, size);
            const display::TextBox u = display::FingerUnitBox(col, w, h);
            m_fits.Draw(u.left, u.right, u.top, u.bottom, "%", dc, white, ValueSize(w, h, dc));
        }
        dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
        // Drawing text leaves the pen alone, so without this the frames would get the outline pen
        // set at the start.
        dc.SetPen(wxPen(white, 1, wxPENSTYLE_SOLID));
        for (int col = 0; col < display::kFingerColumns; ++col) {
            const display::PixelRect r = display::FingerFrame(col, w, h);
            dc.DrawRectangle(r.x, r.y, r.width, r.height);
        }
    };
    // With no glove the captions, units and empty frames are the whole picture: no header and no
    // reason band either.
    if (!glove)
        return scene;
    const GloveValues& values = in.values;

    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::PixelRect r = display::FingerBar(col, values.percent[col], w, h);
        // The key holds the bar's rectangle and not the percentage, so a change too small to move
        // the rectangle leaves the item's key as it was.
        scene.items.push_back({Around(r.x, r.y, r.x + r.width, r.y + r.height, 2),
                               Key({r.x, r.y, r.width, r.height}),
                               [r, white, green](wxDC& dc) {
                                   dc.SetBrush(wxBrush(green, wxBRUSHSTYLE_SOLID));
                                   dc.SetPen(wxPen(white, 1, wxPENSTYLE_SOLID));
                                   dc.DrawRectangle(r.x, r.y, r.width, r.height);
                               },
                               2});
    }
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::TextBox b = display::FingerValueBox(col, w, h);
        // The printed text is the key: two readings that print alike count as the same item.
        std::string key = ValueText(values.percent[col]);
        // Made before the push below, which moves `key` away.
        const wxString text = wxString::FromAscii(key.c_str());
        // Bounds are needed before there is a dc to draw on, hence MeasureDC. The size limit is
        // the one the lambda draws with, so the bounds fit the drawn text.
        const wxRect bounds = TextItemBounds(b, text, ValueSize(w, h, MeasureDC()), w, h);
        scene.items.push_back({bounds, std::move(key), [this, b, text, white, w, h](wxDC& dc) {
                                   m_fits.Draw(b.left, b.right, b.top, b.bottom, text, dc, white,
                                               ValueSize(w, h, dc));
                               }});
    }
    // While the glove learns its ranges, each finger shows how far it has been moved so far.
    if (values.selfcalib) {
        const wxColour colour = Shade(kRangeColour, dimmed, grey);
        for (int col = 0; col < display::kFingerColumns; ++col) {
            const display::RangeBracket b =
                display::FingerRangeBracket(col, values.fmin[col], values.fmax[col], w, h);
            // The spine may lie outside the ticks, so both count towards the width: a spine at 40
            // with ticks from 41 to 44 needs a box from 40 to 44, before the margin.
            scene.items.push_back({Around(std::min(b.spineX, b.tickLeft), b.top,
                                          std::max(b.spineX, b.tickRight), b.bottom, 2),
                                   Key({b.spineX, b.tickLeft, b.tickRight, b.top, b.bottom}),
                                   [b, colour](wxDC& dc) {
                                       dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
                                       // The spine runs between the two ends of the range, and a
                                       // tick closes it at each end.
                                       dc.DrawLine(b.spineX, b.top, b.spineX, b.bottom);
                                       dc.DrawLine(b.tickLeft, b.top, b.tickRight, b.top);
                                       dc.DrawLine(b.tickLeft, b.bottom, b.tickRight, b.bottom);
                                   }});
        }
    }
    if (!in.status.header.empty()) {
        const display::TextBox b = display::HeaderBox(w, h);
        const wxString text = wxString::FromUTF8(in.status.header);
        // The header has a box of its own and no size limit, so 0 is passed here and the draw
        // below leaves its limit out. The "h" keeps its key apart from that of a reason with the
        // same words, which starts with "r".
        scene.items.push_back({TextItemBounds(b, text, 0, w, h), "h" + in.status.header,
                               [this, b, text, replay = in.status.replay](wxDC& dc) {
                                   // Drawn at full strength even when the rest of the panel is
                                   // dimmed.
                                   m_fits.Draw(b.left, b.right, b.top, b.bottom, text, dc,
                                               replay ? kReplayColour : wxColour(255, 255, 255));
                               }});
    }
    // Pushed last so that the reason lies over the faint picture. Its bounds are the whole panel,
    // though the band is placed by ReasonBand.
    if (dimmed)
        scene.items.push_back({wxRect(0, 0, w, h), "r" + in.status.reason,
                               [w, h, reason = in.status.reason](wxDC& dc) {
                                   DrawReasonBand(dc, display::ReasonBand(w, h), reason);
                               }});
    return scene;
}
