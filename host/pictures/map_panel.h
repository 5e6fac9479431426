// The map of the plot: the ground's relief, the airfield's runways to
// scale, every track with the moments of each glider's flight, the circuit
// points, a north arrow and a scale bar.
#pragma once

#include <optional>

#include <cairo.h>

#include "pictures/map_view.h"
#include "pictures/picture_conventions.h"
#include "pictures/plot_style.h"
#include "pictures/terrain_relief.h"
#include "record/flight_record.h"

namespace simhost {

// The airfield's strips and runways to scale, each runway end named.
void DrawAirfield(cairo_t* cr, const MapView& view, const Airfield& airfield);

void DrawMapPanel(cairo_t* cr, const FlightRecord& record, const MapView& view,
                  const std::optional<TerrainRelief>& relief);

// The start threshold with its aim point and every touchdown and stop,
// with a margin: where the landings are seen. Nothing when there is none.
std::optional<WorldBounds> LandingBounds(const FlightRecord& record);

// The landings enlarged in a panel of their own, and their area outlined
// on the map.
void DrawLandingsPanel(cairo_t* cr, const FlightRecord& record, const MapView& map, const MapView& landings);

// The shade of the relief between contour `band` and the next one up, of
// `bands` in all.
Rgb ReliefShade(int band, int bands);

}  // namespace simhost
