// Where the host's flat plane lies on the Earth. The home airfield's
// anchor (its reference point's WGS84 latitude and longitude) is the origin
// of the plane tangent to the WGS84 ellipsoid there; north and east of the
// reference point on the host's plane are north and east on that tangent
// plane, and GeographicLib's LocalCartesian takes each of its points to the
// latitude and longitude below it. Altitudes stay heights above sea level:
// the host's ground is flat, so the Earth's curvature is not added to them.
#pragma once

#include <stdexcept>
#include <string>

#include <GeographicLib/LocalCartesian.hpp>

#include "world/airfield.h"

namespace simhost {

inline constexpr double kMetresPerFoot = 0.3048;

// A geographic output asked of an airfield without an anchor.
class GeoError : public std::runtime_error {
public:
    explicit GeoError(const std::string& message) : std::runtime_error(message) {}
};

struct GeoPoint {
    double latitudeDegrees = 0.0;   // WGS84, north positive
    double longitudeDegrees = 0.0;  // WGS84, east positive
    double altitudeMetres = 0.0;    // above sea level
};

class EarthMapping {
public:
    // Throws GeoError naming the airfield when it has no anchor.
    explicit EarthMapping(const Airfield& home);

    GeoPoint ToEarth(const WorldPosition& position) const;

private:
    GeographicLib::LocalCartesian plane_;
    WorldPosition reference_;
};

}  // namespace simhost
