// The Overview's window: a tile per glove, as many columns as fit, scrolled when they do not.
// It is handed what the visible tiles say and draws only what changed; a click, a double click
// and the arrow keys are handed back as the glove they lead to. GUI thread only.
#pragma once

#include "DisplayClock.h"
#include "LiveCanvas.h"
#include "OverviewLayout.h"
#include "TileText.h"

#include <wx/font.h>
#include <wx/window.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class OverviewPanel : public wxWindow {
public:
    explicit OverviewPanel(wxWindow* parent);
    ~OverviewPanel() override;

    // The gloves, in tile order; the grid follows their number.
    void SetGloves(std::vector<int> ids);
    const std::vector<int>& Gloves() const { return m_ids; }
    // The tiles the view shows now: [first, last).
    std::pair<int, int> VisibleRange() const;
    // What tiles first, first + 1, ... say, and the selected glove (-1: none). Asks for a
    // repaint of what that changes; false when nothing would change.
    // On the display clock, what they change is drawn at its next tick instead.
    bool ShowTiles(int first, std::vector<TileText> tiles, int selectedId);
    // Puts the panel on `clock`, which outlives it: the tiles ShowTiles hands over are drawn at
    // the clock's next tick by its path (straight onto the window on X11, without a paint).
    void JoinClock(DisplayClock& clock);
    bool AwaitingPaint() const { return m_awaitingPaint; }
    // What glove `id`'s tile said last; null when it is not in view.
    const TileText* Shown(int id) const;

    // The grid as laid out for the current size, and tile `index`'s place in the window.
    const overview::TileGrid& Grid() const { return m_grid; }
    wxRect TileRectInWindow(int index) const;
    overview::TileBoxes BoxesOf(int index) const;
    int ScrollOffset() const { return m_scroll; }
    // The whole picture of the tiles shown last, drawn on `dc` (tests look at its pixels).
    void Draw(wxDC& dc);

    // A click or an arrow key chose glove `id`; a double click or Enter asks to start or stop
    // it; the view now shows other tiles (after a scroll or a resize) and wants their texts.
    std::function<void(int id)> onSelect;
    std::function<void(int id)> onToggle;
    std::function<void()> onViewChanged;
    // The text under the pointer over glove `id`'s tile.
    std::function<wxString(int id)> tipOf;

private:
    struct Inputs {
        int w = 0, h = 0, scroll = 0, font = -1, count = 0, first = 0, selected = -1;
        bool focused = false;
        std::vector<TileText> tiles;
        bool operator==(const Inputs& o) const;
    };
    Inputs InputsNow() const;
    LiveScene SceneOf(const Inputs& in);
    void LayOut();
    void ScrollTo(int offset);
    int IndexOf(int id) const;
    void DrawText(wxDC& dc, const overview::TextBox& box, const std::string& text, int font,
                  const wxColour& colour, bool bold = false);
    void MeasureFonts();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    int TileUnder(const wxPoint& p) const;

    std::vector<int> m_ids;
    std::vector<overview::TileFont> m_fonts;
    std::vector<wxFont> m_plain, m_bold;
    overview::TileGrid m_grid;
    int m_scroll = 0;
    int m_first = 0;
    std::vector<TileText> m_tiles; // of the tiles from m_first on
    int m_selected = -1;
    InputCanvas<Inputs> m_canvas;
    bool m_awaitingPaint = false;
    DisplayClock* m_clock = nullptr;
    DisplayClock::Membership m_member;
    bool m_tilesChanged = false; // ShowTiles handed over tiles the clock has not looked at yet
    // Texts shortened to their boxes, by font, width and text; starts again when full.
    std::map<std::string, wxString> m_shortened;
};
