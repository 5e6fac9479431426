// The legend under the chart: one entry per object and one per symbol,
// laid out in rows that wrap at the panel's width.
#pragma once

#include <cairo.h>

#include "pictures/map_view.h"
#include "record/flight_record.h"

namespace simhost {

// The height the legend needs at `width`; `cr` only measures text.
double LegendHeight(cairo_t* cr, const FlightRecord& record, bool withRelief, double width);

void DrawLegendPanel(cairo_t* cr, const FlightRecord& record, bool withRelief, const PageBox& box);

}  // namespace simhost
