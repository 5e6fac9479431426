#include "geo/earth_mapping.h"

#include <fmt/format.h>

namespace simhost {
namespace {

constexpr double kMetresPerArcSecond = kFeetPerArcSecond * kMetresPerFoot;

GeographicLib::LocalCartesian PlaneAt(const Airfield& home) {
    if (!home.anchor) {
        throw GeoError(fmt::format(
            "airfield {} ({}) has no place on the Earth: give it latitude_deg and longitude_deg in the airfield "
            "database to write IGC or KML files",
            home.ident, home.name));
    }
    return {home.anchor->latitudeDegrees, home.anchor->longitudeDegrees, 0.0};
}

}  // namespace

EarthMapping::EarthMapping(const Airfield& home) : plane_(PlaneAt(home)), reference_(home.reference) {}

GeoPoint EarthMapping::ToEarth(const WorldPosition& position) const {
    const double eastMetres = (position.second - reference_.second) * kMetresPerArcSecond;
    const double northMetres = (position.first - reference_.first) * kMetresPerArcSecond;
    GeoPoint point;
    double heightOnPlane = 0.0;
    plane_.Reverse(eastMetres, northMetres, 0.0, point.latitudeDegrees, point.longitudeDegrees, heightOnPlane);
    point.altitudeMetres = position.altitude * kMetresPerFoot;
    return point;
}

}  // namespace simhost
