#include "NumberGlyphs.h"

#include <wx/fontutil.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <vector>

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where each character of UTF-8 `text` starts: a unit (the degree sign) may take two bytes,
// a digit always one.
std::vector<int> CharStarts(const std::string& text) {
    std::vector<int> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(static_cast<int>(i));
    return starts;
}

// A text laid out the way the graphics context's DrawText lays it out.
struct Laid {
    PangoLayout* layout = nullptr;
    PangoGlyphItem* run = nullptr; // the only run of the only line, or null
    int x = 0, baseline = 0;       // where the renderer puts the run, in Pango units

    Laid(cairo_t* cr, const wxFont& font, const std::string& text) {
        layout = pango_cairo_create_layout(cr);
        pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        font.GTKSetPangoAttrs(layout);
        if (pango_layout_get_line_count(layout) != 1)
            return;
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (!line->runs || line->runs->next)
            return;
        auto* only = static_cast<PangoGlyphItem*>(line->runs->data);
        const PangoGlyphString* g = only->glyphs;
        const std::vector<int> starts = CharStarts(text);
        if (only->item->offset != 0 || only->item->length != static_cast<int>(text.size()) ||
            only->y_offset != 0 || only->start_x_offset != 0 || only->end_x_offset != 0 ||
            g->num_glyphs != static_cast<int>(starts.size()))
            return;
        // One glyph per character, in order: each digit's glyph can be swapped on its own.
        for (int i = 0; i < g->num_glyphs; ++i)
            if (g->log_clusters[i] != starts[i] ||
                (g->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) ||
                g->glyphs[i].glyph == PANGO_GLYPH_EMPTY)
                return;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        baseline = pango_layout_iter_get_baseline(it);
        pango_layout_iter_free(it);
        x = logical.x;
        run = only;
    }
    ~Laid() { g_object_unref(layout); }
    Laid(const Laid&) = delete;
    Laid& operator=(const Laid&) = delete;
};

bool SamePlaces(const PangoGlyphString* a, const PangoGlyphString* b) {
    for (int i = 0; i < a->num_glyphs; ++i) {
        const PangoGlyphGeometry &p = a->glyphs[i].geometry, &q = b->glyphs[i].geometry;
        if (p.width != q.width || p.x_offset != q.x_offset || p.y_offset != q.y_offset)
            return false;
    }
    return true;
}
} // namespace

struct NumberGlyphs::Shape {
    PangoFont* font = nullptr;
    // The shape's glyphs with the run's place folded into their offsets (the renderer adds
    // both in exact binary fractions, so the sum lands on the same point); ids set per draw.
    PangoGlyphString* glyphs = nullptr;
    std::vector<PangoGlyph> ids[10]; // each place's glyph when every digit is 0, 1, ... 9
    std::vector<int> starts;         // each place's first byte in the text

    ~Shape() {
        if (glyphs)
            pango_glyph_string_free(glyphs);
        if (font)
            g_object_unref(font);
    }
};

NumberGlyphs::NumberGlyphs() = default;
NumberGlyphs::~NumberGlyphs() = default;

const NumberGlyphs::Shape* NumberGlyphs::ShapeOf(cairo_t* cr, const wxFont& font,
                                                 const std::string& text) {
    std::string shape = text;
    for (char& c : shape)
        if (IsDigit(c))
            c = '0';
    // The layout depends on the font, the drawing context's scale and the target's font options.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), options);
    char head[160];
    std::snprintf(head, sizeof head, "%u %d %g %g %g %g %lu|",
                  pango_font_description_hash(font.GetNativeFontInfo()->description),
                  font.GetPointSize(), m.xx, m.yx, m.xy, m.yy, cairo_font_options_hash(options));
    cairo_font_options_destroy(options);
    const std::string key = head + shape;
    const auto known = m_shapes.find(key);
    if (known != m_shapes.end())
        return known->second.get();

    // Lay the shape out with every digit 0, then 1, ...: usable only when the glyphs' places,
    // the font and everything but the digits' own glyphs come out the same each time.
    auto made = std::make_unique<Shape>();
    made->starts = CharStarts(shape);
    const Laid zero(cr, font, shape);
    bool usable = zero.run != nullptr;
    for (int i = 0; usable && i < zero.run->glyphs->num_glyphs; ++i)
        made->ids[0].push_back(zero.run->glyphs->glyphs[i].glyph);
    for (int d = 1; usable && d < 10; ++d) {
        std::string digits = shape;
        for (char& c : digits)
            if (c == '0')
                c = static_cast<char>('0' + d);
        const Laid each(cr, font, digits);
        usable = each.run && each.x == zero.x && each.baseline == zero.baseline &&
                 each.run->item->analysis.font == zero.run->item->analysis.font &&
                 SamePlaces(each.run->glyphs, zero.run->glyphs);
        for (int i = 0; usable && i < each.run->glyphs->num_glyphs; ++i) {
            const PangoGlyph id = each.run->glyphs->glyphs[i].glyph;
            usable = IsDigit(shape[made->starts[i]]) || id == zero.run->glyphs->glyphs[i].glyph;
            made->ids[d].push_back(id);
        }
    }
    if (m_shapes.size() >= kMaxShapes) // only after many sizes: start again
        m_shapes.clear();
    if (!usable) {
        m_shapes.emplace(key, nullptr);
        return nullptr;
    }
    made->font = PANGO_FONT(g_object_ref(zero.run->item->analysis.font));
    made->glyphs = pango_glyph_string_copy(zero.run->glyphs);
    for (int i = 0; i < made->glyphs->num_glyphs; ++i) {
        made->glyphs->glyphs[i].geometry.x_offset += zero.x;
        made->glyphs->glyphs[i].geometry.y_offset += zero.baseline;
    }
    return m_shapes.emplace(key, std::move(made)).first->second.get();
}

bool NumberGlyphs::Draw(cairo_t* cr, const wxFont& font, const std::string& text, double x,
                        double y, const wxColour& colour) {
    if (text.empty())
        return false;
    const Shape* shape = ShapeOf(cr, font, text);
    if (!shape)
        return false;
    for (std::size_t i = 0; i < shape->starts.size(); ++i) {
        const char c = text[shape->starts[i]];
        shape->glyphs->glyphs[i].glyph = shape->ids[IsDigit(c) ? c - '0' : 0][i];
    }
    // As the graphics context does for a text: its colour, then the layout at the point.
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_glyph_string(cr, shape->font, shape->glyphs);
    return true;
}
