// Airfields and their runways, as the host's airport database holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/geometry.h"

namespace simhost {

// One end of a runway: its threshold and the heading of a take-off or
// landing from that end toward the other.
struct RunwayEnd {
    std::string name;  // "09"
    double headingDegrees = 0.0;
    WorldPosition threshold{};  // altitude: the field elevation
};

struct Runway {
    std::string name;  // "09/27"
    std::int32_t kindCode = 0;
    RunwayEnd first;
    RunwayEnd second;
};

// Where an airfield's reference point lies on the Earth: WGS84 latitude
// and longitude in degrees, north and east positive.
struct GeoAnchor {
    double latitudeDegrees = 0.0;
    double longitudeDegrees = 0.0;
};

struct Airfield {
    std::string ident;
    std::string name;
    WorldPosition reference{};          // altitude: the field elevation
    std::optional<GeoAnchor> anchor;    // none: the field has no place on the Earth
    double aimDistanceFeet = 228.0;     // touchdown aim point, beyond a threshold
    double stripHalfWidthFeet = 250.0;  // the airfield is the runway strips
    double stripOverrunFeet = 300.0;    // ... extended beyond both ends
    double runwayHalfWidthFeet = 75.0;  // every runway is 150 ft (45 m) wide, threshold to threshold
    std::vector<Runway> runways;

    double Elevation() const { return reference.altitude; }

    // The runway end of that name, or null.
    const RunwayEnd* FindEnd(const std::string& endName) const;

    // True when the position lies on one of the runway strips.
    bool IsOnField(const WorldPosition& position) const;
    // True when the position lies on one of the runways: between its
    // thresholds and within its half width of the centreline.
    bool IsOnRunway(const WorldPosition& position) const;

    // The aim point of the end whose aim point lies nearest the position.
    WorldPosition NearestAimPoint(const WorldPosition& position) const;
    // That end, or null for an airfield without runways.
    const RunwayEnd* NearestAimEnd(const WorldPosition& position) const;
};

// The aim point of a runway end.
WorldPosition AimPointOf(const RunwayEnd& end, double aimDistanceFeet);

}  // namespace simhost
