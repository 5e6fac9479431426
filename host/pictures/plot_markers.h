// The symbols of the plot: a marker for each moment of a glider's flight
// (attach, release, touchdown, stop) and the marks of the circuit points;
// and the lines drawn alike in more than one panel: a track's line and a
// panel's frame.
#pragma once

#include <functional>

#include <cairo.h>

#include "pictures/map_view.h"
#include "pictures/plot_style.h"
#include "record/flight_record.h"

namespace simhost {

inline constexpr double kMarkerSize = 7.0;

// attach: open triangle; release: filled circle; touchdown: filled
// down-pointing triangle; stop: filled square.
void DrawMomentMarker(cairo_t* cr, FlightMoment moment, PagePoint at, const Rgb& colour, double size = kMarkerSize);

enum class CircuitMark { kThreshold, kAimPoint, kPatternPoint };

// threshold: a bar across the landing direction with a filled diamond; aim
// point: a ringed dot; pattern point: a ringed cross. `heading` turns the
// threshold's bar; the others ignore it.
void DrawCircuitMark(cairo_t* cr, CircuitMark mark, PagePoint at, double heading, double size = kMarkerSize);

// The line through a track's samples, each placed on the page by `project`,
// in the track's colour; the tow aircraft's is thinner and fainter, to
// stand behind the gliders'. Nothing for a track without samples.
void StrokeTrack(cairo_t* cr, const ObjectTrack& track, const std::function<PagePoint(const TrackSample&)>& project);

// An ink line one pixel wide round the box.
void FrameBox(cairo_t* cr, const PageBox& box);

}  // namespace simhost
