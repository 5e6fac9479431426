#include "pictures/terrain_relief.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace simhost {
namespace {

// Heights below this count as flat ground.
constexpr double kLowestReliefFeet = 1.0;

// Where the level crosses the edge between two grid points, as a fraction
// of the way from the first.
double Crossing(double from, double to, double level) { return (level - from) / (to - from); }

// Traces one level through one grid cell (marching squares). The corners
// run clockwise from the north-west one; a saddle is split by the cell's
// mean height.
void TraceCell(const TerrainRelief& relief, int column, int row, ContourLevel& level) {
    const std::array<double, 4> h{relief.HeightAt(column, row), relief.HeightAt(column + 1, row),
                                  relief.HeightAt(column + 1, row + 1), relief.HeightAt(column, row + 1)};
    const auto c = static_cast<double>(column);
    const auto r = static_cast<double>(row);
    // Points on the edges: north, east, south, west.
    const auto edgePoint = [&](int edge) {
        const double L = level.heightFeet;
        switch (edge) {
            case 0: return relief.PositionOf(c + Crossing(h[0], h[1], L), r);
            case 1: return relief.PositionOf(c + 1.0, r + Crossing(h[1], h[2], L));
            case 2: return relief.PositionOf(c + 1.0 - Crossing(h[2], h[3], L), r + 1.0);
            default: return relief.PositionOf(c, r + 1.0 - Crossing(h[3], h[0], L));
        }
    };
    int index = 0;
    for (int i = 0; i < 4; ++i) {
        if (h[static_cast<std::size_t>(i)] >= level.heightFeet) index |= 1 << i;
    }
    const auto add = [&](int a, int b) { level.segments.push_back({edgePoint(a), edgePoint(b)}); };
    const bool centreHigh = (h[0] + h[1] + h[2] + h[3]) / 4.0 >= level.heightFeet;
    // clang-format off
    switch (index) {
        case 0: case 15: break;
        case 1: case 14: add(3, 0); break;
        case 2: case 13: add(0, 1); break;
        case 3: case 12: add(3, 1); break;
        case 4: case 11: add(1, 2); break;
        case 6: case 9: add(0, 2); break;
        case 7: case 8: add(2, 3); break;
        case 5:
            if (centreHigh) { add(0, 1); add(2, 3); } else { add(3, 0); add(1, 2); }
            break;
        case 10:
            if (centreHigh) { add(3, 0); add(1, 2); } else { add(0, 1); add(2, 3); }
            break;
        default: break;
    }
    // clang-format on
}

}  // namespace

WorldPosition TerrainRelief::PositionOf(double column, double row) const {
    const double north = bounds.maxNorth - bounds.NorthSpan() * row / static_cast<double>(rows - 1);
    const double east = bounds.minEast + bounds.EastSpan() * column / static_cast<double>(columns - 1);
    return {north, east, 0.0};
}

double ContourInterval(double highestFeet) {
    const double power = std::pow(10.0, std::floor(std::log10(highestFeet / 4.0)));
    for (double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (highestFeet / (step * power) <= 10.0) return step * power;
    }
    return 10.0 * power;
}

std::optional<TerrainRelief> ReliefOf(const FlightRecord& record, const WorldBounds& bounds, int columns) {
    if (record.hills.empty()) return std::nullopt;
    const Terrain terrain(record.FieldElevation(), record.hills);
    TerrainRelief relief;
    relief.bounds = bounds;
    relief.columns = std::max(columns, 2);
    relief.rows = std::max(2, static_cast<int>(std::lround(relief.columns * bounds.NorthSpan() / bounds.EastSpan())));
    relief.heights.reserve(static_cast<std::size_t>(relief.columns) * static_cast<std::size_t>(relief.rows));
    for (int row = 0; row < relief.rows; ++row) {
        for (int column = 0; column < relief.columns; ++column) {
            const WorldPosition at = relief.PositionOf(column, row);
            relief.heights.push_back(terrain.ElevationAt(at) - record.FieldElevation());
        }
    }
    const double highest = *std::max_element(relief.heights.begin(), relief.heights.end());
    if (highest < kLowestReliefFeet) return std::nullopt;
    relief.intervalFeet = ContourInterval(highest);
    for (double height = relief.intervalFeet; height <= highest; height += relief.intervalFeet) {
        ContourLevel level{height, {}};
        for (int row = 0; row + 1 < relief.rows; ++row) {
            for (int column = 0; column + 1 < relief.columns; ++column) TraceCell(relief, column, row, level);
        }
        relief.levels.push_back(std::move(level));
    }
    return relief;
}

}  // namespace simhost
