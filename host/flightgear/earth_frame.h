// Between the host's flat plane and FlightGear's earth-centred frame. The
// plane is the one the geo layer puts on the Earth: tangent to the WGS84
// ellipsoid at the home airfield's anchor, north and east of the field's
// reference point in arc-seconds, altitudes above sea level. A position on
// the plane goes to the latitude and longitude below it and its altitude,
// then to earth-centred metres (GeographicLib); a heading, pitch and bank go
// to the rotation of the body axes from the earth-centred frame, as the
// multiplayer messages carry it (an angle-axis vector).
#pragma once

#include <array>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>

#include "flightgear/mp_message.h"
#include "world/airfield.h"
#include "world/geometry.h"

namespace simhost::flightgear {

// A pose in FlightGear's own terms at the aircraft's place.
struct GeodeticPose {
    double latitudeDegrees = 0.0;
    double longitudeDegrees = 0.0;
    double altitudeMetres = 0.0;  // above the ellipsoid, FlightGear's sea level
    double headingDegrees = 0.0;  // true, clockwise from north
    double pitchDegrees = 0.0;    // nose up positive
    double rollDegrees = 0.0;     // right wing down positive
};

using Matrix3 = std::array<std::array<double, 3>, 3>;

// The rotation from body axes (x forward, y right, z down) to the
// earth-centred axes at a latitude and longitude, for a heading, pitch and
// roll; and back.
Matrix3 BodyToEarth(const GeodeticPose& pose);
Vector3 AngleAxisOf(const Matrix3& rotation);
Matrix3 RotationOf(const Vector3& angleAxis);
// The heading, pitch and roll of a body rotation at the pose's latitude and
// longitude (which it keeps); the heading in [0, 360).
void AttitudeFromRotation(const Matrix3& bodyToEarth, GeodeticPose& pose);

class EarthFrame {
public:
    // Throws std::invalid_argument when the airfield has no anchor.
    explicit EarthFrame(const Airfield& home);

    GeodeticPose ToGeodetic(const WorldPosition& position, const Attitude& attitude) const;
    void FromGeodetic(const GeodeticPose& pose, WorldPosition& position, Attitude& attitude) const;

    Vector3 ToEarthCentred(const GeodeticPose& pose) const;
    GeodeticPose FromEarthCentred(const Vector3& metres) const;  // the attitude left 0

    // The plane's point below a latitude and longitude.
    void PlanePoint(double latitudeDegrees, double longitudeDegrees, double& north, double& east) const;

private:
    GeographicLib::LocalCartesian plane_;
    const GeographicLib::Geocentric& earth_;
    WorldPosition reference_;
};

}  // namespace simhost::flightgear
