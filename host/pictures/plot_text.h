// Text on the plot: one line at a baseline point, aligned left, centred or
// right, optionally with a white halo so that it reads over tracks.
#pragma once

#include <string>

#include <cairo.h>

#include "pictures/map_view.h"
#include "pictures/plot_style.h"

namespace simhost {

enum class TextAnchor { kLeft, kCentre, kRight };

struct TextStyle {
    double size = kLabelSize;
    bool bold = false;
    Rgb colour = kInk;
    bool halo = false;
};

void DrawText(cairo_t* cr, const std::string& text, PagePoint baseline, TextAnchor anchor, const TextStyle& style);

double TextWidth(cairo_t* cr, const std::string& text, const TextStyle& style);

}  // namespace simhost
