#include "world/flight_model.h"

#include <cmath>

#include <gtest/gtest.h>

#include "world/airfield_database.h"

namespace simhost {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kGravity = 32.174;

class FlightModelTest : public testing::Test {
protected:
    FlightModelTest() : field_(*database_.Find(kDefaultAirfieldIdent)), ground_(field_.Elevation()) {
        const RunwayEnd& start = *field_.FindEnd("09");
        object_.position = start.threshold;
        object_.attitude = {0.0, DegreesToRadians(start.headingDegrees), 0.0};
    }

    // Puts the object in level flight at a height above the field and a speed.
    void Airborne(double heightFeet, double speed) {
        object_.position.altitude = field_.Elevation() + heightFeet;
        object_.speed = speed;
    }

    void Fly(TowAircraft& tow, const FlightControls& controls, double seconds) {
        for (double flown = 0.0; flown < seconds; flown += kFrame) model_.Step(tow, controls, kFrame);
    }

    AirfieldDatabase database_;
    const Airfield& field_;
    Terrain ground_;
    Wind calm_{WindSetup{}, 0};
    SimObject object_;
    FlightModel model_;
};

TEST_F(FlightModelTest, LiftsOffAtTheRotationSpeedOnlyWithTheStickBack) {
    const double rotate = AircraftPerformance{}.rotateSpeed;
    SimObject rolling = object_;
    TowAircraft held(rolling, AircraftPerformance{}, ground_, calm_);
    Fly(held, {0.0, 0.0, 1.0, false}, 30.0);
    EXPECT_EQ(held.Status(), 1) << "stick centred: still rolling";
    EXPECT_GT(rolling.speed, rotate);

    SimObject object = object_;
    TowAircraft tow(object, AircraftPerformance{}, ground_, calm_);
    double rolled = 0.0;
    while (tow.Status() != 0 && rolled < 60.0) {
        model_.Step(tow, {0.5, 0.0, 1.0, false}, kFrame);
        rolled += kFrame;
    }
    ASSERT_EQ(tow.Status(), 0);
    EXPECT_GE(object.speed, rotate);
    EXPECT_LT(object.speed, rotate + 0.5);
    Fly(tow, {0.5, 0.0, 1.0, false}, 20.0);
    EXPECT_GT(tow.HeightAboveField(), 100.0);
    EXPECT_LT(object.attitude.pitch, 0.0) << "climbing is nose up";
}

TEST_F(FlightModelTest, HoldsAltitudeAndSpeedInLevelFlightAtCruisePower) {
    const double cruise = AircraftPerformance{}.cruiseSpeed;
    Airborne(1500.0, cruise);
    TowAircraft tow(object_, AircraftPerformance{}, ground_, calm_);
    const double altitude = object_.position.altitude;
    Fly(tow, {0.0, 0.0, model_.LevelThrottle(cruise), false}, 120.0);
    EXPECT_EQ(tow.Status(), 0);
    EXPECT_NEAR(object_.position.altitude, altitude, 0.5);
    EXPECT_NEAR(object_.speed, cruise, 0.5);
    EXPECT_NEAR(object_.attitude.heading, DegreesToRadians(90.0), 1e-9) << "wings level: no turn";
}

TEST_F(FlightModelTest, TurnsAtTheCoordinatedRateForItsBank) {
    const double speed = 120.0;
    const double maxBank = DegreesToRadians(model_.Parameters().maxBankDegrees);
    struct Case {
        double roll;
        double bank;  // positive: left wing down
    };
    for (const Case c : {Case{1.0, -maxBank}, Case{-1.0, maxBank}, Case{0.5, -maxBank / 2}}) {
        SimObject object = object_;
        object.position.altitude = field_.Elevation() + 2000.0;
        object.speed = speed;
        TowAircraft tow(object, AircraftPerformance{}, ground_, calm_);
        const FlightControls controls{0.0, c.roll, model_.LevelThrottle(speed), false};
        for (int frame = 0; frame < 600; ++frame) model_.Step(tow, controls, kFrame);
        EXPECT_NEAR(object.attitude.bank, c.bank, 1e-9) << "roll " << c.roll;
        const double before = object.attitude.heading;
        for (int frame = 0; frame < 600; ++frame) model_.Step(tow, controls, kFrame);
        const double turned = std::remainder(object.attitude.heading - before, 2.0 * kPi);
        EXPECT_NEAR(turned / 10.0, -kGravity * std::tan(c.bank) / speed, 0.002) << "roll " << c.roll;
    }
}

TEST_F(FlightModelTest, StallsBelowTheStallSpeedAndRecoversWithTheNoseDown) {
    Airborne(3000.0, 90.0);
    TowAircraft tow(object_, AircraftPerformance{}, ground_, calm_);
    const FlightControls idleStickBack{1.0, 0.0, 0.0, false};
    double flown = 0.0;
    while (!model_.Stalled(tow) && flown < 60.0) {
        model_.Step(tow, idleStickBack, kFrame);
        flown += kFrame;
    }
    ASSERT_TRUE(model_.Stalled(tow));
    EXPECT_LT(object_.speed, model_.Parameters().stallSpeed);
    Fly(tow, idleStickBack, 2.0);
    EXPECT_LT(tow.VerticalSpeed(), 0.0) << "the nose drops";
    const double stalledAt = object_.position.altitude;
    Fly(tow, {0.0, 0.0, 0.5, false}, 15.0);
    EXPECT_FALSE(model_.Stalled(tow));
    EXPECT_LT(object_.position.altitude, stalledAt);
    EXPECT_EQ(tow.Status(), 0);
}

TEST_F(FlightModelTest, TheBrakeMessageLengthensTheRollAndSlowsTheClimb) {
    double rollSeconds[2] = {};
    double gained[2] = {};
    double climbSpeed[2] = {};
    for (const int i : {0, 1}) {
        SimObject object = object_;
        TowAircraft tow(object, AircraftPerformance{}, ground_, calm_);
        tow.SetBrake(i == 0 ? 0.0 : 0.5);
        while (tow.Status() != 0 && rollSeconds[i] < 120.0) {
            model_.Step(tow, {0.6, 0.0, 1.0, false}, kFrame);
            rollSeconds[i] += kFrame;
        }
        const double start = object.position.altitude;
        Fly(tow, {0.6, 0.0, 1.0, false}, 60.0);
        gained[i] = object.position.altitude - start;
        climbSpeed[i] = object.speed;
    }
    EXPECT_GT(rollSeconds[1], rollSeconds[0] * 1.3);
    EXPECT_GT(gained[1], 50.0) << "it still climbs with a glider on the rope";
    // At the same climb angle the load costs speed: 122 ft/s without it,
    // 99 ft/s with a brake value of 0.5.
    EXPECT_NEAR(climbSpeed[0], 122.0, 2.0);
    EXPECT_NEAR(climbSpeed[1], 99.0, 2.0);
}

TEST_F(FlightModelTest, WheelBrakesStopTheRoll) {
    double stopped[2] = {};
    for (const bool brakes : {false, true}) {
        SimObject object = object_;
        object.speed = 60.0;
        TowAircraft tow(object, AircraftPerformance{}, ground_, calm_);
        while (tow.Status() != 2 && stopped[brakes] < 300.0) {
            model_.Step(tow, {0.0, 0.0, 0.0, brakes}, kFrame);
            stopped[brakes] += kFrame;
        }
        EXPECT_EQ(tow.Status(), 2);
    }
    EXPECT_LT(stopped[true], 60.0 / AircraftPerformance{}.brakingDeceleration + 0.5);
    EXPECT_GT(stopped[false], 2.0 * stopped[true]);
}

}  // namespace
}  // namespace simhost
