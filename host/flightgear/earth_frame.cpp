#include "flightgear/earth_frame.h"

#include <cmath>
#include <stdexcept>

namespace simhost::flightgear {
namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerArcSecond = kFeetPerArcSecond * kMetresPerFoot;

Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 product{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            for (std::size_t k = 0; k < 3; ++k) product[i][j] += a[i][k] * b[k][j];
        }
    }
    return product;
}

Matrix3 Transposed(const Matrix3& a) {
    Matrix3 t{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) t[i][j] = a[j][i];
    }
    return t;
}

// The columns are the local north, east and down axes in earth-centred
// coordinates.
Matrix3 LocalToEarth(double latitudeDegrees, double longitudeDegrees) {
    const double lat = DegreesToRadians(latitudeDegrees);
    const double lon = DegreesToRadians(longitudeDegrees);
    const double sLat = std::sin(lat), cLat = std::cos(lat), sLon = std::sin(lon), cLon = std::cos(lon);
    return {{{-sLat * cLon, -sLon, -cLat * cLon}, {-sLat * sLon, cLon, -cLat * sLon}, {cLat, 0.0, -sLat}}};
}

// Body axes in local north-east-down axes: yaw, then pitch, then roll.
Matrix3 BodyToLocal(double headingDegrees, double pitchDegrees, double rollDegrees) {
    const double y = DegreesToRadians(headingDegrees), p = DegreesToRadians(pitchDegrees),
                 r = DegreesToRadians(rollDegrees);
    const double cy = std::cos(y), sy = std::sin(y), cp = std::cos(p), sp = std::sin(p), cr = std::cos(r),
                 sr = std::sin(r);
    return {{{cy * cp, cy * sp * sr - sy * cr, cy * sp * cr + sy * sr},
             {sy * cp, sy * sp * sr + cy * cr, sy * sp * cr - cy * sr},
             {-sp, cp * sr, cp * cr}}};
}

}  // namespace

Matrix3 BodyToEarth(const GeodeticPose& pose) {
    return Multiply(LocalToEarth(pose.latitudeDegrees, pose.longitudeDegrees),
                    BodyToLocal(pose.headingDegrees, pose.pitchDegrees, pose.rollDegrees));
}

Vector3 AngleAxisOf(const Matrix3& r) {
    // The rotation's quaternion (Shepperd's choice of the largest term keeps
    // it exact near a half turn), then its angle-axis vector.
    const double trace = r[0][0] + r[1][1] + r[2][2];
    double w = 0.0, x = 0.0, y = 0.0, z = 0.0;
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(1.0 + trace);
        w = s / 4.0, x = (r[2][1] - r[1][2]) / s, y = (r[0][2] - r[2][0]) / s, z = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const double s = 2.0 * std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]);
        w = (r[2][1] - r[1][2]) / s, x = s / 4.0, y = (r[0][1] + r[1][0]) / s, z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        const double s = 2.0 * std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]);
        w = (r[0][2] - r[2][0]) / s, x = (r[0][1] + r[1][0]) / s, y = s / 4.0, z = (r[1][2] + r[2][1]) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]);
        w = (r[1][0] - r[0][1]) / s, x = (r[0][2] + r[2][0]) / s, y = (r[1][2] + r[2][1]) / s, z = s / 4.0;
    }
    if (w < 0.0) w = -w, x = -x, y = -y, z = -z;
    const double sine = std::sqrt(x * x + y * y + z * z);
    if (sine < 1e-12) return {0.0, 0.0, 0.0};
    const double angle = 2.0 * std::atan2(sine, w);
    return {x / sine * angle, y / sine * angle, z / sine * angle};
}

Matrix3 RotationOf(const Vector3& v) {
    const double angle = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (angle < 1e-12) return {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    const double x = v[0] / angle, y = v[1] / angle, z = v[2] / angle;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    return {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
             {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
             {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

void AttitudeFromRotation(const Matrix3& bodyToEarth, GeodeticPose& pose) {
    const Matrix3 local = Multiply(Transposed(LocalToEarth(pose.latitudeDegrees, pose.longitudeDegrees)), bodyToEarth);
    const double heading = RadiansToDegrees(std::atan2(local[1][0], local[0][0]));
    pose.headingDegrees = heading < 0.0 ? heading + 360.0 : heading;
    pose.pitchDegrees = RadiansToDegrees(std::asin(std::clamp(-local[2][0], -1.0, 1.0)));
    pose.rollDegrees = RadiansToDegrees(std::atan2(local[2][1], local[2][2]));
}

namespace {

GeographicLib::LocalCartesian PlaneAt(const Airfield& home) {
    if (!home.anchor) {
        throw std::invalid_argument("airfield " + home.ident +
                                    " has no place on the Earth (no latitude and longitude)");
    }
    return {home.anchor->latitudeDegrees, home.anchor->longitudeDegrees, 0.0};
}

}  // namespace

EarthFrame::EarthFrame(const Airfield& home)
    : plane_(PlaneAt(home)), earth_(GeographicLib::Geocentric::WGS84()), reference_(home.reference) {}

GeodeticPose EarthFrame::ToGeodetic(const WorldPosition& position, const Attitude& attitude) const {
    GeodeticPose pose;
    double heightOnPlane = 0.0;
    plane_.Reverse((position.second - reference_.second) * kMetresPerArcSecond,
                   (position.first - reference_.first) * kMetresPerArcSecond, 0.0, pose.latitudeDegrees,
                   pose.longitudeDegrees, heightOnPlane);
    pose.altitudeMetres = position.altitude * kMetresPerFoot;
    // The host's pitch is positive nose down and its bank positive left wing
    // down; FlightGear's are the other way round.
    pose.headingDegrees = RadiansToDegrees(attitude.heading);
    pose.pitchDegrees = -RadiansToDegrees(attitude.pitch);
    pose.rollDegrees = -RadiansToDegrees(attitude.bank);
    return pose;
}

void EarthFrame::PlanePoint(double latitudeDegrees, double longitudeDegrees, double& north, double& east) const {
    // The plane's point whose latitude and longitude below are these: the
    // tangent plane's point straight above or below them differs from it by
    // the Earth's curvature across the plane, a few centimetres at 20 km, so
    // one correction step along the plane makes the round trip exact.
    double targetX = 0.0, targetY = 0.0, targetZ = 0.0;
    plane_.Forward(latitudeDegrees, longitudeDegrees, 0.0, targetX, targetY, targetZ);
    double x = targetX, y = targetY;
    for (int step = 0; step < 2; ++step) {
        double lat = 0.0, lon = 0.0, h = 0.0, backX = 0.0, backY = 0.0, backZ = 0.0;
        plane_.Reverse(x, y, 0.0, lat, lon, h);
        plane_.Forward(lat, lon, 0.0, backX, backY, backZ);
        x += targetX - backX;
        y += targetY - backY;
    }
    east = reference_.second + x / kMetresPerArcSecond;
    north = reference_.first + y / kMetresPerArcSecond;
}

void EarthFrame::FromGeodetic(const GeodeticPose& pose, WorldPosition& position, Attitude& attitude) const {
    PlanePoint(pose.latitudeDegrees, pose.longitudeDegrees, position.first, position.second);
    position.altitude = pose.altitudeMetres / kMetresPerFoot;
    attitude.heading = WrapTwoPi(DegreesToRadians(pose.headingDegrees));
    attitude.pitch = -DegreesToRadians(pose.pitchDegrees);
    attitude.bank = -DegreesToRadians(pose.rollDegrees);
}

Vector3 EarthFrame::ToEarthCentred(const GeodeticPose& pose) const {
    Vector3 metres{};
    earth_.Forward(pose.latitudeDegrees, pose.longitudeDegrees, pose.altitudeMetres, metres[0], metres[1], metres[2]);
    return metres;
}

GeodeticPose EarthFrame::FromEarthCentred(const Vector3& metres) const {
    GeodeticPose pose;
    earth_.Reverse(metres[0], metres[1], metres[2], pose.latitudeDegrees, pose.longitudeDegrees, pose.altitudeMetres);
    return pose;
}

}  // namespace simhost::flightgear
