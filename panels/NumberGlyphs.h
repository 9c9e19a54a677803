// Numbers drawn from glyphs laid out once per shape: the toolkit's DrawText lays out and shapes
// every text anew, which for the numbers a moving hand changes every frame is most of a paint.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>

#include <memory>
#include <string>
#include <unordered_map>

typedef struct _cairo cairo_t;

// One per window; GUI thread only.
class NumberGlyphs {
public:
    NumberGlyphs();
    ~NumberGlyphs();
    NumberGlyphs(const NumberGlyphs&) = delete;
    NumberGlyphs& operator=(const NumberGlyphs&) = delete;

    // Draws `text` (UTF-8; its digits ASCII) with its top left at (x, y) on `cr` in `font` and
    // `colour`, the same pixels as the graphics context's DrawText, and returns true; returns
    // false, drawing nothing, when the text's shape (its digits all '0') cannot be drawn so: a
    // layout whose glyphs or their places depend on which digits it holds, or more than one line or
    // run.
    bool Draw(cairo_t* cr, const wxFont& font, const std::string& text, double x, double y,
              const wxColour& colour);

private:
    struct Shape;
    const Shape* ShapeOf(cairo_t* cr, const wxFont& font, const std::string& text);

    static constexpr std::size_t kMaxShapes = 1024;
    // Keyed by point size, the drawing context's transformation and the shape; null when the
    // shape was found not to be drawable from glyphs.
    std::unordered_map<std::string, std::unique_ptr<Shape>> m_shapes;
};
