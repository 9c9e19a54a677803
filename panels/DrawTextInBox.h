// Text fitted and centred in a box; shared by the live displays.
#pragma once

#include "NumberGlyphs.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/string.h>

#include <map>
#include <string>
#include <unordered_map>

// Draws `text` in `colour`, centred in the box, in the default font at the size that fits the
// box. Leaves the fitted font and the text colour selected on `dc`; pen and brush untouched.
void DrawTextInBox(int left, int right, int top, int bottom, wxString text, wxDC* dc,
                   wxColour colour);
// The same at most `maxSize` points (0: no limit), for texts of one kind drawn at one size.
void DrawTextInBox(int left, int right, int top, int bottom, wxString text, wxDC* dc,
                   wxColour colour, int maxSize);
// The point size DrawTextInBox fits `text` to in a box of bw x bh.
int FitSizeInBox(int bw, int bh, const wxString& text, wxDC& dc);

// The fits worked out so far: a text in a box of a given size always fits the same way, so it
// is measured once, and each point size's font is made once. Drawing through it gives the
// same pixels as DrawTextInBox. One per window; GUI thread only.
class TextFits {
public:
    // The same pixels as DrawTextInBox; leaves the fitted font and the colour selected on
    // `dc` unless the text came from kept glyphs, which leave the DC as it was.
    // With `maxSize` > 0 the text is drawn at most that size: texts of one kind share the
    // size of the one that needs the smallest (see Size).
    void Draw(int left, int right, int top, int bottom, const wxString& text, wxDC& dc,
              const wxColour& colour, int maxSize = 0);
    // Every pixel Draw of the same text in the same box can touch: the fitted text's extent
    // where Draw puts it, widened for the glyphs' edges.
    wxRect Bounds(int left, int right, int top, int bottom, const wxString& text, wxDC& dc,
                  int maxSize = 0);
    // The point size `text` fits a box of bw x bh at.
    int Size(int bw, int bh, const wxString& text, wxDC& dc) {
        return FitOf(bw, bh, text, dc).size;
    }

private:
    struct Fit {
        int size;
        wxSize extent;
        bool byShape; // stands for every number of its shape
    };
    const Fit& FitOf(int bw, int bh, const wxString& text, wxDC& dc, int maxSize = 0);
    const wxFont& FontOf(int pointSize);
    // Whether, at a point size, putting other digits in place of `text`'s digits never changes
    // its extent: every digit is as wide as "0" and kerns like it with digits and with each of
    // `text`'s other characters. Measured once per size and character.
    bool DigitsAlike(int pointSize, const wxString& text, wxDC& dc);
    bool DigitsAlikeBeside(int pointSize, wchar_t other, wxDC& dc);

    // A moving hand shows a few thousand numbers per display, each one again and again: the
    // table holds them all (a few MB) and starts again only past that, e.g. after many sizes.
    static constexpr std::size_t kMaxFits = 65536;
    // Keyed by the box and the text in UTF-8 (short keys need no allocation); a number whose
    // digits are alike at both its sizes is keyed by its shape, its digits all '0', so one
    // measurement serves every number of that shape.
    std::unordered_map<std::string, Fit> m_fits;
    std::map<std::pair<int, wchar_t>, bool> m_alike; // (point size, other character or 0)
    std::map<int, wxFont> m_fonts;
    NumberGlyphs m_glyphs;
};
