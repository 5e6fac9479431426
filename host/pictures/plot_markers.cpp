#include "pictures/plot_markers.h"

#include <cmath>

namespace simhost {
namespace {

void OutlineAndFill(cairo_t* cr, const Rgb& fill, bool filled) {
    if (filled) {
        SetColour(cr, fill);
        cairo_fill_preserve(cr);
        SetColour(cr, kInk);
    } else {
        SetColour(cr, kPaper);
        cairo_fill_preserve(cr);
        SetColour(cr, fill);
        cairo_set_line_width(cr, 2.0);
    }
    cairo_stroke(cr);
}

void Triangle(cairo_t* cr, PagePoint at, double size, double pointing) {
    cairo_move_to(cr, at.x, at.y - pointing * size);
    cairo_line_to(cr, at.x + size * 0.9, at.y + pointing * size * 0.6);
    cairo_line_to(cr, at.x - size * 0.9, at.y + pointing * size * 0.6);
    cairo_close_path(cr);
}

}  // namespace

void DrawMomentMarker(cairo_t* cr, FlightMoment moment, PagePoint at, const Rgb& colour, double size) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_line_width(cr, 1.2);
    switch (moment) {
        case FlightMoment::kAttach:
            Triangle(cr, at, size, 1.0);
            OutlineAndFill(cr, colour, false);
            break;
        case FlightMoment::kRelease:
            cairo_arc(cr, at.x, at.y, size * 0.75, 0.0, kTwoPi);
            OutlineAndFill(cr, colour, true);
            break;
        case FlightMoment::kTouchdown:
            Triangle(cr, at, size, -1.0);
            OutlineAndFill(cr, colour, true);
            break;
        case FlightMoment::kStop:
            cairo_rectangle(cr, at.x - size * 0.6, at.y - size * 0.6, size * 1.2, size * 1.2);
            OutlineAndFill(cr, colour, true);
            break;
    }
    cairo_restore(cr);
}

void DrawCircuitMark(cairo_t* cr, CircuitMark mark, PagePoint at, double heading, double size) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_line_width(cr, 2.0);
    SetColour(cr, kCircuitRed);
    switch (mark) {
        case CircuitMark::kThreshold: {
            // On the page, a heading h points along (sin h, −cos h).
            const double acrossX = std::cos(heading);
            const double acrossY = std::sin(heading);
            cairo_move_to(cr, at.x - acrossX * size * 1.6, at.y - acrossY * size * 1.6);
            cairo_line_to(cr, at.x + acrossX * size * 1.6, at.y + acrossY * size * 1.6);
            cairo_stroke(cr);
            cairo_move_to(cr, at.x, at.y - size * 0.7);
            cairo_line_to(cr, at.x + size * 0.7, at.y);
            cairo_line_to(cr, at.x, at.y + size * 0.7);
            cairo_line_to(cr, at.x - size * 0.7, at.y);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        }
        case CircuitMark::kAimPoint:
            cairo_arc(cr, at.x, at.y, size, 0.0, kTwoPi);
            cairo_stroke(cr);
            cairo_arc(cr, at.x, at.y, size * 0.35, 0.0, kTwoPi);
            cairo_fill(cr);
            break;
        case CircuitMark::kPatternPoint:
            cairo_arc(cr, at.x, at.y, size, 0.0, kTwoPi);
            cairo_stroke(cr);
            cairo_move_to(cr, at.x - size * 1.5, at.y);
            cairo_line_to(cr, at.x + size * 1.5, at.y);
            cairo_move_to(cr, at.x, at.y - size * 1.5);
            cairo_line_to(cr, at.x, at.y + size * 1.5);
            cairo_stroke(cr);
            break;
    }
    cairo_restore(cr);
}

void StrokeTrack(cairo_t* cr, const ObjectTrack& track, const std::function<PagePoint(const TrackSample&)>& project) {
    if (track.samples.empty()) return;
    const bool tow = track.role == TrackRole::kTowAircraft;
    cairo_save(cr);
    SetColour(cr, ParseColour(track.colour), tow ? 0.8 : 0.95);
    cairo_set_line_width(cr, tow ? 1.2 : 1.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    bool first = true;
    for (const TrackSample& sample : track.samples) {
        const PagePoint p = project(sample);
        if (first) {
            cairo_move_to(cr, p.x, p.y);
        } else {
            cairo_line_to(cr, p.x, p.y);
        }
        first = false;
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void FrameBox(cairo_t* cr, const PageBox& box) {
    cairo_save(cr);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace simhost
