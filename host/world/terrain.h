// The ground: flat at the field elevation, with optional hills.
#pragma once

#include <vector>

#include "world/geometry.h"

namespace simhost {

// A round hill with a smooth (raised cosine) profile.
struct Hill {
    double north = 0.0;  // arc-seconds
    double east = 0.0;   // arc-seconds
    double radiusFeet = 0.0;
    double heightFeet = 0.0;  // above the field elevation, at the centre
};

class Terrain {
public:
    explicit Terrain(double fieldElevationFeet = 0.0, std::vector<Hill> hills = {});

    // Ground altitude in feet below (or above) the position.
    double ElevationAt(const WorldPosition& position) const {
        return hills_.empty() ? fieldElevation_ : ElevationWithHills(position);
    }
    double FieldElevation() const { return fieldElevation_; }
    const std::vector<Hill>& Hills() const { return hills_; }

private:
    double ElevationWithHills(const WorldPosition& position) const;

    double fieldElevation_;
    std::vector<Hill> hills_;
};

}  // namespace simhost
