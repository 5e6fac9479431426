// The chart under the map: every object's height above the field over the
// run, the circuit height and each glider's release.
#pragma once

#include <cairo.h>

#include "pictures/map_view.h"
#include "pictures/picture_conventions.h"
#include "record/flight_record.h"

namespace simhost {

void DrawHeightPanel(cairo_t* cr, const FlightRecord& record, const PageBox& box);

// The smallest step of 1, 2, 2.5 or 5 times a power of ten that divides
// `span` into at most `wanted` parts.
double RoundStep(double span, double wanted);

}  // namespace simhost
