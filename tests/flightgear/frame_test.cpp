// The host's plane on FlightGear's Earth: positions and attitudes there and
// back, and the rotation's angle-axis form.
#include <gtest/gtest.h>

#include "flightgear/earth_frame.h"

namespace simhost::flightgear {
namespace {

Airfield Anchored(double latitude, double longitude) {
    Airfield airfield;
    airfield.ident = "PHNY";
    airfield.reference = {0.0, 0.0, 1308.0};
    airfield.anchor = GeoAnchor{latitude, longitude};
    return airfield;
}

const Airfield kLanai = Anchored(20.78564200, -156.95146542);

double AngleApart(double a, double b) { return std::abs(std::remainder(a - b, kTwoPi)); }

TEST(EarthFrame, PositionsAndAttitudesGoThereAndBack) {
    const EarthFrame frame(kLanai);
    struct Case {
        WorldPosition position;
        Attitude attitude;
    };
    const Case cases[] = {
        {{0.0, 0.0, 1308.0}, {0.0, 0.0, 0.0}},
        {{120.0, -80.0, 3500.0}, {-0.17, 0.7, 0.35}},       // climbing, banked left, heading 40°
        {{-600.0, 900.0, 1400.0}, {0.05, 3.9, -0.6}},       // 18 km out, descending in a right bank
        {{10.0, 10.0, 2000.0}, {0.0, kTwoPi - 1e-3, 0.0}},  // just short of north
    };
    for (const Case& c : cases) {
        const GeodeticPose pose = frame.ToGeodetic(c.position, c.attitude);
        // Through the earth-centred metres and the angle-axis vector, as a
        // message carries them.
        GeodeticPose received = frame.FromEarthCentred(frame.ToEarthCentred(pose));
        AttitudeFromRotation(RotationOf(AngleAxisOf(BodyToEarth(pose))), received);
        WorldPosition position{};
        Attitude attitude{};
        frame.FromGeodetic(received, position, attitude);
        EXPECT_NEAR(position.first, c.position.first, 1e-6);
        EXPECT_NEAR(position.second, c.position.second, 1e-6);
        EXPECT_NEAR(position.altitude, c.position.altitude, 1e-6);
        EXPECT_LT(AngleApart(attitude.heading, c.attitude.heading), 1e-9);
        EXPECT_NEAR(attitude.pitch, c.attitude.pitch, 1e-9);
        EXPECT_NEAR(attitude.bank, c.attitude.bank, 1e-9);
    }
}

TEST(EarthFrame, FollowsFlightGearsSigns) {
    // The host pitches positive nose down and banks positive left wing down;
    // FlightGear the other way. North of the anchor is a higher latitude.
    const EarthFrame frame(kLanai);
    const GeodeticPose pose = frame.ToGeodetic({100.0, 0.0, 2000.0}, {0.1, DegreesToRadians(90.0), 0.2});
    EXPECT_GT(pose.latitudeDegrees, kLanai.anchor->latitudeDegrees);
    EXPECT_NEAR(pose.longitudeDegrees, kLanai.anchor->longitudeDegrees, 1e-9);
    EXPECT_NEAR(pose.headingDegrees, 90.0, 1e-9);
    EXPECT_NEAR(pose.pitchDegrees, -RadiansToDegrees(0.1), 1e-9);
    EXPECT_NEAR(pose.rollDegrees, -RadiansToDegrees(0.2), 1e-9);
    // 100 arc-seconds of the plane are 100 × 101.27 ft = 3,086.7 m north.
    EXPECT_NEAR((pose.latitudeDegrees - kLanai.anchor->latitudeDegrees) * 110'720.0, 100 * 101.27 * 0.3048, 5.0);
}

TEST(EarthFrame, AngleAxisSurvivesAHalfTurn) {
    // The quaternion's largest term is taken, so a rotation near π keeps its axis.
    for (const double angle : {0.0, 1e-9, 1.0, 3.0, 3.14159, kPi}) {
        const Vector3 vector{angle * 0.6, -angle * 0.8, 0.0};
        const Vector3 back = AngleAxisOf(RotationOf(vector));
        const Matrix3 a = RotationOf(vector), b = RotationOf(back);
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], 1e-9) << angle;
        }
    }
}

TEST(EarthFrame, RefusesAFieldWithoutAPlaceOnTheEarth) {
    Airfield unanchored = kLanai;
    unanchored.anchor.reset();
    EXPECT_THROW(EarthFrame{unanchored}, std::invalid_argument);
}

}  // namespace
}  // namespace simhost::flightgear
