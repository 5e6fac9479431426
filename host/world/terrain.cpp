#include "world/terrain.h"

#include <cmath>
#include <utility>

namespace simhost {

Terrain::Terrain(double fieldElevationFeet, std::vector<Hill> hills, const GroundHeights* heights)
    : fieldElevation_(fieldElevationFeet), hills_(std::move(hills)), heights_(heights) {}

double Terrain::ElevationWithHills(const WorldPosition& position) const {
    double elevation = fieldElevation_;
    for (const Hill& hill : hills_) {
        const double distance = HorizontalDistanceFeet(position, {hill.north, hill.east, 0.0});
        if (distance < hill.radiusFeet) {
            elevation += hill.heightFeet * 0.5 * (1.0 + std::cos(kPi * distance / hill.radiusFeet));
        }
    }
    return elevation;
}

}  // namespace simhost
