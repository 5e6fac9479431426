// The ground: flat at the field elevation, with optional hills, or the
// heights another simulator's scenery gives (GroundHeights).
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

// Ground heights from outside the host (a simulator's scenery).
class GroundHeights {
public:
    virtual ~GroundHeights() = default;
    // Ground altitude in feet below (or above) the position.
    virtual double ElevationAt(const WorldPosition& position) const = 0;
};

class Terrain {
public:
    // With `heights` (not owned, may be null) the ground is theirs and the
    // hills are ignored.
    explicit Terrain(double fieldElevationFeet = 0.0, std::vector<Hill> hills = {},
                     const GroundHeights* heights = nullptr);

    // Ground altitude in feet below (or above) the position.
    double ElevationAt(const WorldPosition& position) const {
        if (heights_ != nullptr) return heights_->ElevationAt(position);
        return hills_.empty() ? fieldElevation_ : ElevationWithHills(position);
    }
    double FieldElevation() const { return fieldElevation_; }
    const std::vector<Hill>& Hills() const { return hills_; }

private:
    double ElevationWithHills(const WorldPosition& position) const;

    double fieldElevation_;
    std::vector<Hill> hills_;
    const GroundHeights* heights_;
};

}  // namespace simhost
