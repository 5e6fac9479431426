#include "world/autopilot.h"

#include <cmath>

#include <gtest/gtest.h>

#include "world/airfield_database.h"

namespace simhost {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class AutopilotTest : public testing::Test {
protected:
    AutopilotTest() : field_(*database_.Find(kDefaultAirfieldIdent)), ground_(field_.Elevation()) {
        const RunwayEnd& start = *field_.FindEnd("09");
        object_.position = start.threshold;
        object_.attitude = {0.0, DegreesToRadians(start.headingDegrees), 0.0};
    }

    // Flies until the autopilot is idle or the time runs out; the seconds flown.
    double FlyUntilIdle(Autopilot& pilot, double limitSeconds) {
        double flown = 0.0;
        while (!pilot.Idle() && flown < limitSeconds) {
            pilot.Step(kFrame);
            flown += kFrame;
        }
        return flown;
    }

    AirfieldDatabase database_;
    const Airfield& field_;
    Terrain ground_;
    SimObject object_;
};

TEST_F(AutopilotTest, TakeOffGoesFromRestThroughTheRollIntoTheAir) {
    TowAircraft tow(object_, AircraftPerformance{}, ground_);
    Autopilot pilot(tow, field_);
    EXPECT_EQ(tow.Status(), 2);
    pilot.Fly({TakeoffLeg{300.0}});
    pilot.Step(kFrame);
    EXPECT_EQ(tow.Status(), 1);
    while (tow.Status() == 1) pilot.Step(kFrame);
    EXPECT_GE(object_.speed, AircraftPerformance{}.rotateSpeed);
    EXPECT_EQ(tow.Status(), 0);
    FlyUntilIdle(pilot, 120.0);
    EXPECT_TRUE(pilot.Idle());
    EXPECT_GE(tow.HeightAboveField(), 300.0);
    EXPECT_LT(object_.attitude.pitch, 0.0);  // climbing is nose up, negative pitch
}

TEST_F(AutopilotTest, AGliderOnTheRopeSlowsTheTakeOffAndTheClimb) {
    double seconds[2] = {};
    for (const double brake : {0.0, 0.5}) {
        SimObject object = object_;
        TowAircraft tow(object, AircraftPerformance{}, ground_);
        tow.SetBrake(brake);
        Autopilot pilot(tow, field_);
        pilot.Fly({TakeoffLeg{300.0}, AltitudeLeg{1000.0, 700.0, std::nullopt, TurnSide::kShortest}});
        seconds[brake > 0.0 ? 1 : 0] = FlyUntilIdle(pilot, 600.0);
    }
    EXPECT_LT(seconds[0], 600.0);
    // 0.5 takes 40 % of acceleration and climb rate away.
    EXPECT_GT(seconds[1], seconds[0] * 1.5);
}

TEST_F(AutopilotTest, ALeftTurnBanksPositiveAndDecreasesTheHeading) {
    object_.position.altitude += 1000.0;
    object_.speed = 110.0;
    TowAircraft tow(object_, AircraftPerformance{}, ground_);
    tow.LiftOff();
    Autopilot pilot(tow, field_);
    pilot.Fly({TurnLeg{270.0, TurnSide::kLeft}});
    for (int frame = 0; frame < 600; ++frame) pilot.Step(kFrame);
    EXPECT_GT(object_.attitude.bank, 0.0);
    EXPECT_NEAR(RadiansToDegrees(object_.attitude.heading), 90.0 - 30.0, 0.5);  // 3 degrees a second
    FlyUntilIdle(pilot, 120.0);
    EXPECT_NEAR(RadiansToDegrees(object_.attitude.heading), 270.0, 1e-9);
    EXPECT_NEAR(object_.position.altitude, field_.Elevation() + 1000.0, 5.0);
}

TEST_F(AutopilotTest, LandsAndTaxisBackToTheThresholdAtRest) {
    // Two miles west of the field at 1,500 ft, flying away from it.
    object_.position = {0.0, -150.0, field_.Elevation() + 1500.0};
    object_.attitude = {0.0, DegreesToRadians(270.0), 0.0};
    object_.speed = 110.0;
    TowAircraft tow(object_, AircraftPerformance{}, ground_);
    tow.LiftOff();
    Autopilot pilot(tow, field_);
    pilot.Fly({LandLeg{"09"}, TaxiLeg{"09", 0.0}});
    std::optional<WorldPosition> touchdown;
    for (double flown = 0.0; !pilot.Idle() && flown < 1800.0; flown += kFrame) {
        pilot.Step(kFrame);
        if (!touchdown && tow.Status() != 0) touchdown = object_.position;
    }
    ASSERT_TRUE(pilot.Idle());
    ASSERT_TRUE(touchdown.has_value());
    EXPECT_TRUE(field_.IsOnField(*touchdown));
    const RunwayEnd& end = *field_.FindEnd("09");
    EXPECT_EQ(tow.Status(), 2);
    EXPECT_LT(HorizontalDistanceFeet(object_.position, end.threshold), 5.0);
    EXPECT_NEAR(RadiansToDegrees(object_.attitude.heading), 90.0, 1e-9);
    EXPECT_EQ(object_.position.altitude, field_.Elevation());
}

TEST_F(AutopilotTest, UnknownRunwayEndsAreRefused) {
    TowAircraft tow(object_, AircraftPerformance{}, ground_);
    Autopilot pilot(tow, field_);
    EXPECT_THROW(pilot.Fly({LandLeg{"18"}}), std::invalid_argument);
}

}  // namespace
}  // namespace simhost
