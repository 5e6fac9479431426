#include "pictures/plot_text.h"

namespace simhost {
namespace {

void SelectFont(cairo_t* cr, const TextStyle& style) {
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
}

}  // namespace

double TextWidth(cairo_t* cr, const std::string& text, const TextStyle& style) {
    SelectFont(cr, style);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void DrawText(cairo_t* cr, const std::string& text, PagePoint baseline, TextAnchor anchor, const TextStyle& style) {
    const double width = TextWidth(cr, text, style);
    double x = baseline.x;
    if (anchor == TextAnchor::kCentre) x -= width / 2.0;
    if (anchor == TextAnchor::kRight) x -= width;
    cairo_save(cr);
    cairo_new_path(cr);
    if (style.halo) {
        cairo_move_to(cr, x, baseline.y);
        cairo_text_path(cr, text.c_str());
        SetColour(cr, kPaper, 0.85);
        cairo_set_line_width(cr, 3.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // Shown as text, not as a path, so that an SVG keeps it as glyphs.
    cairo_move_to(cr, x, baseline.y);
    SetColour(cr, style.colour);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

}  // namespace simhost
