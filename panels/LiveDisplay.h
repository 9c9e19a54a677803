// The window both live displays are: a panel whose picture is a scene made from inputs (the
// selected glove's values, the size, what the frame says about the glove), kept off-screen and
// brought up to the newest sample by each refresh and each paint. A display supplies only its
// inputs and its scene.
#pragma once

#include "DisplayClock.h"
#include "DisplayShapes.h"
#include "DrawTextInBox.h"
#include "LiveCanvas.h"
#include "PaintRegion.h"
#include "Project.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>

template <typename Inputs> class LiveDisplay : public wxPanel {
public:
    LiveDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name, const wxColour& background)
        : wxPanel(parent, id, pos, size, style, name) {
        SetForegroundColour(wxColour(255, 255, 255));
        SetBackgroundColour(background);
        // Every paint covers the whole area: nothing to erase first.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // Resolved once: a paint's context takes the window's font, and the default one is
        // looked up in the theme each time. Every text sets its own font.
        SetOwnFont(GetFont());
    }
    ~LiveDisplay() override { m_measureDC.SelectObject(wxNullBitmap); }

    // Asks for a repaint of what the newest sample changes, without erasing. Without a selected
    // glove there is no sample to show: nothing is asked for (a size, status or selection
    // change repaints on its own).
    // On the display clock the repaint is drawn at its next tick.
    void RefreshDisplay() {
        if (!ShownGlove())
            return;
        Refreshing();
        if (m_clock.Joined()) {
            m_clock.Mark();
            return;
        }
        const wxSize size = GetClientSize();
        if (m_canvas.Invalidate(*this, InputsNow(size.x, size.y), size.x, size.y, MakeScene()))
            m_awaitingPaint = true;
    }
    // Puts the display on `clock`, which outlives it: at each tick it draws what the newest
    // values change, by the clock's path.
    void JoinClock(DisplayClock& clock) {
        m_clock = clock.Join(
            *this,
            [this] {
                Ticking();
                const wxSize size = GetClientSize();
                return m_canvas.Check(InputsNow(size.x, size.y));
            },
            [this](FramePath path) {
                const wxSize size = GetClientSize();
                m_canvas.DrawChecked(*this, path, size.x, size.y, MakeScene());
            });
    }
    // True from a RefreshDisplay that asked for a repaint until the next paint.
    bool AwaitingPaint() const { return m_awaitingPaint; }

    // One paint's work on `target`: the picture of a w x h client area, kept off-screen and
    // brought up to the newest sample, copied in one Blit. Nothing is drawn for an empty area.
    void PaintBuffered(wxDC& target, int w, int h) { PaintUpdate(target, nullptr, w, h); }
    // The whole picture for a w x h client area, drawn directly on `dc`.
    void Draw(wxDC& dc, int w, int h) { DrawScene(dc, SceneOf(InputsNow(w, h))); }

    // From now on shows `glove` (null: none) whichever glove is selected, as Both Hands does
    // with a glove of each hand. Its owner sets another before the record goes.
    void ShowGlove(DataGlove* glove) {
        if (m_ownGlove && glove == m_glove)
            return;
        m_ownGlove = true;
        m_glove = glove;
        Refresh(false);
    }

    // The frame's project; set by the frame before the first paint, not owned.
    Project* m_project = nullptr;

protected:
    // The glove on this display: the one given to ShowGlove, else the project's selected one.
    DataGlove* ShownGlove() const {
        if (m_ownGlove)
            return m_glove;
        return m_project ? m_project->m_selectedGlove.load() : nullptr;
    }
    // Everything the picture of a w x h area is made from now; equal inputs make equal scenes.
    virtual Inputs InputsNow(int w, int h) const = 0;
    // What a picture of `in` shows: the static layer and the moving parts over it.
    virtual LiveScene SceneOf(const Inputs& in) = 0;
    // A refresh with a glove selected is about to bring the picture to its newest sample.
    virtual void Refreshing() {}
    // At each tick of the clock the display joined, before its inputs are read.
    virtual void Ticking() {}
    // The client area became w x h; the repaint is asked for after this.
    virtual void Resized(int /*w*/, int /*h*/) {}

    // Every pixel a text item drawn through m_fits in box `b` of a w x h area can touch: the
    // box with a margin where the fitted text surely stays inside it, else the fitted text's
    // own extent, measured once per shape (a small box would otherwise make its item's every
    // change redraw and copy the whole area).
    wxRect TextItemBounds(const display::TextBox& b, const wxString& text, int maxSize, int w,
                          int h) {
        const wxRect boxed = TextBounds(b.left, b.right, b.top, b.bottom, w, h);
        if (boxed != wxRect(0, 0, w, h))
            return boxed;
        return m_fits.Bounds(b.left, b.right, b.top, b.bottom, text, MeasureDC(), maxSize)
            .Intersect(boxed);
    }
    // A context to measure texts on while a scene is made, outside any drawing.
    wxDC& MeasureDC() {
        if (!m_measureDC.IsOk()) {
            m_measureBitmap = wxBitmap(1, 1, -1);
            m_measureDC.SelectObject(m_measureBitmap);
        }
        return m_measureDC;
    }

    // GUI thread only, like the paint that uses it.
    TextFits m_fits;

private:
    void OnSize(wxSizeEvent& /*event*/) {
        const wxSize size = GetClientSize();
        Resized(size.x, size.y);
        Refresh(false);
    }
    void OnPaint(wxPaintEvent& event) {
        m_awaitingPaint = false;
        const wxSize size = GetClientSize();
        wxPaintDC dc(this);
        const wxRegion update = ExactPaintRegion(*this);
        PaintUpdate(dc, &update, size.x, size.y);
        event.Skip();
    }
    // Brings `update` (null: all) of a w x h picture to the newest sample on `target`.
    void PaintUpdate(wxDC& target, const wxRegion* update, int w, int h) {
        if (w <= 0 || h <= 0)
            return;
        m_canvas.Paint(target, update, w, h, InputsNow(w, h), MakeScene());
    }
    auto MakeScene() {
        return [this](const Inputs& in) { return SceneOf(in); };
    }

    InputCanvas<Inputs> m_canvas; // GUI thread only
    wxBitmap m_measureBitmap;     // selected into m_measureDC once it is made
    wxMemoryDC m_measureDC;
    bool m_ownGlove = false;      // ShowGlove was called: m_glove, not the selection
    DataGlove* m_glove = nullptr; // GUI thread only
    bool m_awaitingPaint = false;
    DisplayClock::Membership m_clock;

    wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE_TEMPLATE1(LiveDisplay, wxPanel, Inputs) EVT_PAINT(LiveDisplay<Inputs>::OnPaint)
    EVT_SIZE(LiveDisplay<Inputs>::OnSize) wxEND_EVENT_TABLE()
