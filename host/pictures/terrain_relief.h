// The ground's relief over the map: heights above the field on a grid,
// the contour interval, and the contour lines traced through the grid.
#pragma once

#include <optional>
#include <vector>

#include "pictures/map_view.h"
#include "record/flight_record.h"

namespace simhost {

struct ContourSegment {
    WorldPosition from{};
    WorldPosition to{};
};

struct ContourLevel {
    double heightFeet = 0.0;  // above the field
    std::vector<ContourSegment> segments;
};

struct TerrainRelief {
    WorldBounds bounds;           // the grid's corners
    int columns = 0;              // grid points west to east
    int rows = 0;                 // grid points north to south
    std::vector<double> heights;  // feet above the field, row by row from the north edge
    double intervalFeet = 0.0;
    std::vector<ContourLevel> levels;  // lowest first

    double HeightAt(int column, int row) const {
        return heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                       static_cast<std::size_t>(column)];
    }
    WorldPosition PositionOf(double column, double row) const;
};

// The relief of the record's ground within `bounds` on a grid `columns`
// points wide; nothing when the ground there is flat.
std::optional<TerrainRelief> ReliefOf(const FlightRecord& record, const WorldBounds& bounds, int columns);

// A round contour interval that gives between four and ten contours up to
// `highestFeet`.
double ContourInterval(double highestFeet);

}  // namespace simhost
