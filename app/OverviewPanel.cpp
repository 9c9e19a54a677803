/*
 * Draws a scrolled grid of tiles and turns mouse and keys into glove ids for its owner. A new
 * list, a resize or a scroll calls onViewChanged; the owner is then expected to ask VisibleRange
 * and answer with ShowTiles. InputsNow gathers what the picture depends on, SceneOf turns it into
 * a static layer and small items with keys, and the canvas paints from these in OnPaint or at a
 * clock tick. Clicks and arrow keys do not move the selection here: it changes when the owner
 * passes a new one to ShowTiles.
 */
#include "OverviewPanel.h"

#include "PaintRegion.h"
#include "StaleOverlay.h"

#include <wx/brush.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/translation.h>

#include <algorithm>
#include <array>

using namespace overview;

namespace {
// The sizes a tile's text may take, smallest first; the grid takes the largest that fits all.
const int kPointSizes[] = {7, 8, 9, 10, 11, 12, 14};
// At this many entries the map of shortened texts is emptied whole before the next one goes in,
// which bounds its memory while the figures keep changing.
constexpr std::size_t kMaxShortened = 4096;

const wxColour kPaneBackground(45, 45, 45);
const wxColour kTileBackground(70, 70, 70);
const wxColour kTileOutline(110, 110, 110);
const wxColour kSelectedFocused(255, 255, 255);
const wxColour kSelected(0, 200, 255);
const wxColour kText(230, 230, 230);
const wxColour kBarFrame(150, 150, 150);
const wxColour kBarLive(0, 255, 0);

wxColour Rgb(const display::Rgb8& c) {
    return wxColour(static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                    static_cast<unsigned char>(c.b));
}

// A box whose right edge lies left of its left edge becomes empty: left 10 and right 4 give width
// 0, not -6.
wxRect RectOf(const TextBox& b) {
    return wxRect(b.left, b.top, std::max(0, b.right - b.left), std::max(0, b.bottom - b.top));
}

wxRect RectOf(const PixelRect& r) {
    return wxRect(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
}

// From grid to window coordinates: a tile at y 300 is drawn at 180 when the view is scrolled by
// 120.
PixelRect Shifted(PixelRect r, int dy) {
    r.y -= dy;
    return r;
}
} // namespace

OverviewPanel::OverviewPanel(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(330, 400),
               wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, "overview") {
    SetBackgroundStyle(wxBG_STYLE_PAINT); // every paint covers the whole area
    SetOwnFont(GetFont());
    // Comes before LayOut, which chooses among the measured fonts.
    MeasureFonts();
    Bind(wxEVT_PAINT, &OverviewPanel::OnPaint, this);
    Bind(wxEVT_SIZE, &OverviewPanel::OnSize, this);
    for (const auto type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &OverviewPanel::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &OverviewPanel::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, &OverviewPanel::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &OverviewPanel::OnDoubleClick, this);
    Bind(wxEVT_MOTION, &OverviewPanel::OnMotion, this);
    Bind(wxEVT_KEY_DOWN, &OverviewPanel::OnKey, this);
    Bind(wxEVT_SET_FOCUS, &OverviewPanel::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &OverviewPanel::OnFocus, this);
    LayOut();
}

OverviewPanel::~OverviewPanel() = default;

// Fills m_fonts, m_plain and m_bold in step: a font number elsewhere in this class is an index
// into all three, and -1 means no font.
void OverviewPanel::MeasureFonts() {
    // A line of the tiles' own words: the average character of what they show.
    const wxString sample =
        wxString::FromUTF8("575/576 packets/s gone, reconnecting roll -12\xC2\xB0 calibrated");
    const int chars = static_cast<int>(sample.length());
    for (const int size : kPointSizes) {
        wxFont plain(size, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
        wxFont bold(size, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
        int w = 0, h = 0;
        GetTextExtent(sample, &w, &h, nullptr, nullptr, &bold);
        // The average width is rounded up, so that a line is not taken to hold more characters
        // than it does: 57 characters in 300 pixels give (300 + 56) / 57 = 6. The line height has
        // one pixel more than the text.
        m_fonts.push_back({size, (w + chars - 1) / chars, h + 1});
        m_plain.push_back(plain);
        m_bold.push_back(bold);
    }
}

// An unchanged list returns early, without a layout, a repaint or a call of onViewChanged.
// Otherwise m_selected and m_tiles stay as they were until the next ShowTiles.
void OverviewPanel::SetGloves(std::vector<int> ids) {
    if (ids == m_ids)
        return;
    m_ids = std::move(ids);
    LayOut();
}

void OverviewPanel::LayOut() {
    const wxSize size = GetClientSize();
    m_grid = LayOutGrid(static_cast<int>(m_ids.size()), size.x, size.y, m_fonts);
    const int max = MaxScroll(m_grid, size.y);
    m_scroll = std::clamp(m_scroll, 0, max);
    // The range is at least the thumb's size, so with content 300 high in a window of 480 both are
    // 480 and there is nothing to scroll.
    SetScrollbar(wxVERTICAL, m_scroll, size.y, std::max(m_grid.contentHeight, size.y));
    // A scroll bar that came or went changed the width the grid was laid out for.
    if (GetClientSize() != size) {
        // Done once more and not in a loop: a layout that made the bar come and go in turn would
        // otherwise never end.
        const wxSize now = GetClientSize();
        m_grid = LayOutGrid(static_cast<int>(m_ids.size()), now.x, now.y, m_fonts);
        m_scroll = std::clamp(m_scroll, 0, MaxScroll(m_grid, now.y));
        SetScrollbar(wxVERTICAL, m_scroll, now.y, std::max(m_grid.contentHeight, now.y));
    }
    Refresh(false);
    // Called last, because the owner reads VisibleRange from the new grid and offset.
    if (onViewChanged)
        onViewChanged();
}

std::pair<int, int> OverviewPanel::VisibleRange() const {
    const int count = static_cast<int>(m_ids.size());
    if (m_grid.columns <= 0 || count == 0)
        return {0, 0};
    const int step = m_grid.tileHeight + m_grid.gap;
    const int h = GetClientSize().y;
    // With tiles 90 high, a gap of 6, three columns, an offset of 200 and a window 300 high, the
    // step is 96, the first row 194 / 96 = 2 and the last 500 / 96 = 5. That is tiles 6 up to but
    // not including 18, or up to 14 when there are 14 gloves.
    const int firstRow = std::max(0, (m_scroll - m_grid.gap) / step);
    const int lastRow = (m_scroll + h) / step; // the last row any part of which shows
    return {std::min(count, firstRow * m_grid.columns),
            std::min(count, (lastRow + 1) * m_grid.columns)};
}

int OverviewPanel::IndexOf(int id) const {
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

wxRect OverviewPanel::TileRectInWindow(int index) const {
    return RectOf(Shifted(TileRect(m_grid, index), m_scroll));
}

TileBoxes OverviewPanel::BoxesOf(int index) const {
    // A grid without a font has -1 here, which must not be used as an index.
    const TileFont f = m_grid.font >= 0 ? m_fonts[m_grid.font] : TileFont{};
    return LayOutTile(Shifted(TileRect(m_grid, index), m_scroll), f);
}

bool OverviewPanel::ShowTiles(int first, std::vector<TileText> tiles, int selectedId) {
    m_first = first;
    m_tiles = std::move(tiles);
    // Kept as a position, not an id; -1 when the glove is not in the list.
    m_selected = IndexOf(selectedId);
    if (m_member.Joined()) {
        // Compared with what was drawn at the tick, only once for any number of handovers.
        m_tilesChanged = true;
        // On the clock the answer is true whether or not the tiles differ, since the comparison
        // waits for the tick.
        m_clock->Wake();
        return true;
    }
    const wxSize size = GetClientSize();
    const bool asked = m_canvas.Invalidate(*this, InputsNow(), size.x, size.y,
                                           [this](const Inputs& in) { return SceneOf(in); });
    // An earlier request still waiting for its paint is kept when this call asks for nothing;
    // OnPaint clears the flag.
    m_awaitingPaint = m_awaitingPaint || asked;
    return asked;
}

// The first function decides at a tick whether there is anything to draw, the second draws it.
// Only ShowTiles sets the flag the first one looks at; focus, scrolling and resizing ask for their
// repaints themselves.
void OverviewPanel::JoinClock(DisplayClock& clock) {
    m_clock = &clock;
    m_member = clock.Join(
        *this,
        [this] {
            // The tiles change only when handed over: between updates a tick costs a flag.
            if (!m_tilesChanged)
                return false;
            m_tilesChanged = false;
            return m_canvas.Check(InputsNow());
        },
        [this](FramePath path) {
            const wxSize size = GetClientSize();
            m_canvas.DrawChecked(*this, path, size.x, size.y,
                                 [this](const Inputs& in) { return SceneOf(in); });
        });
}

// The pointer leads into m_tiles and holds until the next ShowTiles replaces them.
const TileText* OverviewPanel::Shown(int id) const {
    for (const TileText& t : m_tiles)
        if (t.gloveId == id)
            return &t;
    return nullptr;
}

// Whatever SceneOf comes to depend on has to be compared here too, or a change of it could pass
// for the same picture. The numbers come first, so the tiles' texts are compared only when those
// agree.
bool OverviewPanel::Inputs::operator==(const Inputs& o) const {
    return w == o.w && h == o.h && scroll == o.scroll && font == o.font && count == o.count &&
           first == o.first && selected == o.selected && focused == o.focused && tiles == o.tiles;
}

// A copy of the state, tiles included, so that it can be compared later with what the panel has by
// then. The grid itself is left out: it follows from the size, the number of gloves and the fonts,
// which do not change after construction.
OverviewPanel::Inputs OverviewPanel::InputsNow() const {
    Inputs in;
    const wxSize size = GetClientSize();
    in.w = size.x;
    in.h = size.y;
    in.scroll = m_scroll;
    in.font = m_grid.font;
    in.count = static_cast<int>(m_ids.size());
    in.first = m_first;
    in.selected = m_selected;
    in.focused = HasFocus();
    in.tiles = m_tiles;
    return in;
}

void OverviewPanel::DrawText(wxDC& dc, const TextBox& box, const std::string& text, int font,
                             const wxColour& colour, bool bold) {
    const int width = box.right - box.left;
    if (text.empty() || width <= 0 || font < 0)
        return;
    const wxFont& f = bold ? m_bold[font] : m_plain[font];
    dc.SetFont(f);
    // Shortened once per text and width: most texts fit and are drawn as they are.
    std::string key = std::to_string(font) + (bold ? "b" : "p") + std::to_string(width) + ':';
    // Font 2, plain, width 140 and the text "roll" make the key "2p140:roll". The colon ends the
    // width: without it, width 14 with the text "0x" would share a key with width 140 and the text
    // "x".
    key += text;
    auto it = m_shortened.find(key);
    if (it == m_shortened.end()) {
        if (m_shortened.size() >= kMaxShortened)
            m_shortened.clear();
        const wxString whole = wxString::FromUTF8(text);
        wxString shown = whole;
        // Measured with the font set on the dc above, so SetFont has to come before this.
        if (dc.GetTextExtent(whole).x > width)
            shown = wxControl::Ellipsize(whole, dc, wxELLIPSIZE_END, width);
        it = m_shortened.emplace(std::move(key), shown).first;
    }
    dc.SetTextForeground(colour);
    // Centres the text in its box. The line height counts one pixel too many, which the + 1 takes
    // back: a text 16 high has line height 17, and in a box of 20 it starts (20 - 17 + 1) / 2 = 2
    // below the top.
    const int y = box.top + (box.bottom - box.top - m_fonts[font].lineHeight + 1) / 2;
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        gc->DrawText(it->second, box.left, y);
    else
        dc.DrawText(it->second, box.left, y);
}

// Splits the picture in two. The static layer holds background, frames, labels and bar outlines
// under one key; icon, text lines, angles or reason, and bars are items with keys of their own. An
// item's key holds what can change in it while the static key stays the same; its place and
// shading follow from values in the static key. A new dependency has to go into one of the two.
LiveScene OverviewPanel::SceneOf(const Inputs& in) {
    LiveScene scene;
    scene.valid = true;
    const int w = in.w, h = in.h, font = in.font;
    // Everything but the moving parts decides the static layer.
    std::string key = Key({w, h, in.scroll, font, in.count, in.first, in.selected, in.focused});
    // The separators keep neighbouring texts apart: without them, "ab" and "c" would make the same
    // key as "a" and "bc". Dimming and replay are included because they set the colours of labels,
    // outlines and bars.
    for (const TileText& t : in.tiles)
        key += t.label + '\x1f' + t.handPort + '\x1f' + (t.Dimmed() ? 'd' : 'l') +
               (t.replay ? 'r' : 'g') + '\x1e';
    scene.staticKey = std::move(key);
    const TileFont tf = font >= 0 ? m_fonts[font] : TileFont{};
    const TileGrid grid = m_grid;

    // Captures copies of the inputs and the grid, so that a layout after this point does not mix
    // two states in one picture.
    scene.drawStatic = [this, in, tf, grid](wxDC& dc) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kPaneBackground));
        dc.DrawRectangle(0, 0, in.w, in.h);
        // The hint needs a font to be drawn with; without one the background stays empty.
        if (in.count == 0 && in.font >= 0) {
            const TextBox line{8, in.w - 8, 8, 8 + tf.lineHeight};
            DrawText(dc, line, _("No gloves yet: add one in the Add Glove pane.").utf8_string(),
                     in.font, kText);
            return;
        }
        for (std::size_t i = 0; i < in.tiles.size(); ++i) {
            const int index = in.first + static_cast<int>(i);
            const TileText& t = in.tiles[i];
            // The same calculation as for the items below, so the frames and what goes into them
            // line up.
            const TileBoxes b = LayOutTile(Shifted(TileRect(grid, index), in.scroll), tf);
            const bool dim = t.Dimmed();
            const bool selected = index == in.selected;
            dc.SetBrush(wxBrush(kTileBackground));
            dc.SetPen(wxPen(selected ? (in.focused ? kSelectedFocused : kSelected) : kTileOutline,
                            selected ? 2 : 1));
            dc.DrawRectangle(b.frame.x, b.frame.y, b.frame.width, b.frame.height);
            DrawText(
                dc, b.label, t.label, in.font,
                Shade(t.replay ? kReplayColour : wxColour(255, 255, 255), dim, kTileBackground),
                true);
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(Shade(kBarFrame, dim, kTileBackground), 1));
            for (const PixelRect& f : b.barFrame)
                dc.DrawRectangle(f.x, f.y, f.width, f.height);
        }
    };

    for (std::size_t i = 0; i < in.tiles.size(); ++i) {
        const int index = in.first + static_cast<int>(i);
        const TileText& t = in.tiles[i];
        const TileBoxes b = LayOutTile(Shifted(TileRect(grid, index), in.scroll), tf);
        const bool dim = t.Dimmed();
        const wxColour text = Shade(kText, dim, kTileBackground);
        const PixelRect icon = b.icon;
        scene.items.push_back({RectOf(icon), Key({static_cast<int>(t.icon)}),
                               [icon, colour = Rgb(IconColour(t.icon))](wxDC& dc) {
                                   dc.SetPen(wxPen(wxColour(30, 30, 30), 1));
                                   dc.SetBrush(wxBrush(colour));
                                   dc.DrawEllipse(icon.x, icon.y, icon.width, icon.height);
                               }});
        const std::array<std::string, kLines> lines = TileLines(t);
        for (int l = 0; l < kLines; ++l) {
            const TextBox box = b.line[l];
            // The box and the text are copied into the function, because the locals here are gone
            // by the time it draws.
            scene.items.push_back(
                {RectOf(box), lines[l], [this, box, value = lines[l], font, text](wxDC& dc) {
                     DrawText(dc, box, value, font, text);
                 }});
        }
        // The label line's second half: roll and pitch while live, why they are old when not.
        const TextBox side = b.side;
        // The prefix keeps a reason from sharing a key with angles of the same wording, as the two
        // are drawn in different ways.
        const std::string sideKey = t.reason.empty() ? t.angles : '\x1f' + t.reason;
        scene.items.push_back(
            {RectOf(side), sideKey,
             [this, side, reason = t.reason, angles = t.angles, font, text](wxDC& dc) {
                 if (!reason.empty())
                     DrawReasonBand(dc, side, reason);
                 else
                     DrawText(dc, side, angles, font, text);
             }});
        const wxColour barColour = Shade(t.replay ? kReplayColour : kBarLive, dim, kTileBackground);
        for (int f = 0; f < kTileFingers; ++f) {
            // Keyed by its rectangle in pixels, so a change of percentage too small to move an
            // edge leaves the key as it was.
            const PixelRect bar = TileBar(b.barFrame[f], t.percent[f]);
            scene.items.push_back({RectOf(bar), Key({bar.x, bar.y, bar.width, bar.height}),
                                   [bar, barColour](wxDC& dc) {
                                       dc.SetPen(*wxTRANSPARENT_PEN);
                                       dc.SetBrush(wxBrush(barColour));
                                       dc.DrawRectangle(bar.x, bar.y, bar.width, bar.height);
                                   },
                                   0});
        }
    }
    return scene;
}

// Builds the scene afresh and goes past the canvas, so neither its record of what was drawn nor
// m_awaitingPaint changes.
void OverviewPanel::Draw(wxDC& dc) {
    DrawScene(dc, SceneOf(InputsNow()));
}

void OverviewPanel::OnPaint(wxPaintEvent& WXUNUSED(event)) {
    m_awaitingPaint = false;
    // Created even when there is nothing to draw: on Windows the area stays invalid without it,
    // and paint events keep coming.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    const wxRegion update = ExactPaintRegion(*this);
    m_canvas.Paint(dc, &update, size.x, size.y, InputsNow(),
                   [this](const Inputs& in) { return SceneOf(in); });
}

void OverviewPanel::OnSize(wxSizeEvent& WXUNUSED(event)) {
    LayOut();
}

// Takes any offset and limits it to the content, so callers need not. When that leaves the view
// where it is, nothing is repainted and the owner is not called.
void OverviewPanel::ScrollTo(int offset) {
    const int to = std::clamp(offset, 0, MaxScroll(m_grid, GetClientSize().y));
    if (to == m_scroll)
        return;
    m_scroll = to;
    SetScrollPos(wxVERTICAL, m_scroll);
    Refresh(false);
    if (onViewChanged)
        onViewChanged();
}

void OverviewPanel::OnScroll(wxScrollWinEvent& event) {
    const int page = GetClientSize().y;
    // A line is a row of tiles with its gap: 96 pixels for tiles 90 high and a gap of 6.
    const int line = m_grid.tileHeight + m_grid.gap;
    const wxEventType type = event.GetEventType();
    // The targets below may lie outside the content, as the one for the bottom can; ScrollTo
    // limits them.
    int to = m_scroll;
    if (type == wxEVT_SCROLLWIN_TOP)
        to = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        to = m_grid.contentHeight;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        to -= line;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        to += line;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        to -= page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        to += page;
    else
        to = event.GetPosition();
    ScrollTo(to);
}

void OverviewPanel::OnWheel(wxMouseEvent& event) {
    // Whole notches: a rotation of 240 with a delta of 120 is two rows, and as turning away from
    // the user is positive, the offset gets smaller. The lower limit of 1 prevents a division by
    // zero.
    const int rows = event.GetWheelRotation() / std::max(1, event.GetWheelDelta());
    ScrollTo(m_scroll - rows * (m_grid.tileHeight + m_grid.gap));
}

// The opposite of Shifted: the offset is added to get from the window to the grid. A point on no
// tile gives a negative index, which the callers test for.
int OverviewPanel::TileUnder(const wxPoint& p) const {
    return TileAt(m_grid, static_cast<int>(m_ids.size()), p.x, p.y + m_scroll);
}

void OverviewPanel::OnLeftDown(wxMouseEvent& event) {
    // Takes the keyboard with the click, so that the arrow keys go on from here.
    SetFocus();
    const int index = TileUnder(event.GetPosition());
    if (index >= 0 && onSelect)
        onSelect(m_ids[index]);
    event.Skip();
}

// The first press of the pair has already come through OnLeftDown and asked for the glove to be
// selected.
void OverviewPanel::OnDoubleClick(wxMouseEvent& event) {
    const int index = TileUnder(event.GetPosition());
    if (index >= 0 && onToggle)
        onToggle(m_ids[index]);
}

void OverviewPanel::OnMotion(wxMouseEvent& event) {
    event.Skip();
    const int index = TileUnder(event.GetPosition());
    // Asked again on every move: the figures change while the pointer rests.
    const wxString tip = index >= 0 && tipOf ? tipOf(m_ids[index]) : wxString();
    // The tip is set again only when its text differs, though it is asked for on every move.
    if (GetToolTipText() == tip)
        return;
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(tip);
}

void OverviewPanel::OnKey(wxKeyEvent& event) {
    const int count = static_cast<int>(m_ids.size());
    overview::Move move;
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        move = overview::Move::Left;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        move = overview::Move::Right;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        move = overview::Move::Up;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        move = overview::Move::Down;
        break;
    case WXK_HOME:
        move = overview::Move::Home;
        break;
    case WXK_END:
        move = overview::Move::End;
        break;
    case WXK_PAGEUP:
        move = overview::Move::PageUp;
        break;
    case WXK_PAGEDOWN:
        move = overview::Move::PageDown;
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        // Checked against the list as it is now: m_selected dates from the last ShowTiles, and the
        // list may have become shorter since.
        if (m_selected >= 0 && m_selected < count && onToggle)
            onToggle(m_ids[m_selected]);
        return;
    default:
        event.Skip(); // Tab and the rest: focus moves on, the frame's keys still work
        return;
    }
    // A negative result means there is no tile to go to, and the view stays as it is.
    const int to = MoveFrom(m_grid, count, m_selected, move, GetClientSize().y);
    if (to < 0)
        return;
    // Scrolls first, so the tile is in view when the owner hears of the choice and sends the
    // selection back.
    ScrollTo(ScrollToShow(m_grid, to, m_scroll, GetClientSize().y));
    if (onSelect)
        onSelect(m_ids[to]);
}

void OverviewPanel::OnFocus(wxFocusEvent& event) {
    event.Skip();
    // The selected tile's outline says whether the keys reach the tiles.
    const wxSize size = GetClientSize();
    // Invalidate stands on the left of the || on purpose: on the right it would be skipped while a
    // paint is already awaited.
    m_awaitingPaint = m_canvas.Invalidate(*this, InputsNow(), size.x, size.y,
                                          [this](const Inputs& in) { return SceneOf(in); }) ||
                      m_awaitingPaint;
}
