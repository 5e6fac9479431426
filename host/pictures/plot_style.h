// Colours, line widths and type sizes shared by the panels of the plot.
#pragma once

#include <memory>
#include <string>

#include <cairo.h>

#include "pictures/picture_conventions.h"

namespace simhost {

struct Rgb {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// Cairo's surfaces and contexts, destroyed with their owner.
struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoContext = std::unique_ptr<cairo_t, CairoContextDeleter>;

// "#rrggbb"; anything else gives the tow aircraft's grey.
Rgb ParseColour(const std::string& text);
void SetColour(cairo_t* cr, const Rgb& colour, double alpha = 1.0);

inline constexpr Rgb kInk{0.13, 0.13, 0.15};
inline constexpr Rgb kPaper{1.0, 1.0, 1.0};
inline constexpr Rgb kMapGround{0.95, 0.96, 0.92};
inline constexpr Rgb kStripGreen{0.80, 0.89, 0.72};
inline constexpr Rgb kRunwayGrey{0.42, 0.42, 0.44};
inline constexpr Rgb kGridGrey{0.86, 0.86, 0.86};
inline constexpr Rgb kCircuitRed{0.80, 0.15, 0.15};
inline constexpr Rgb kContourBrown{0.45, 0.33, 0.20};

inline constexpr const char* kFontFamily = "DejaVu Sans";
inline constexpr double kTitleSize = 26.0;
inline constexpr double kSubtitleSize = 15.0;
inline constexpr double kLabelSize = 13.0;
inline constexpr double kSmallSize = 11.0;

}  // namespace simhost
