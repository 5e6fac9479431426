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
    Wind calm_{WindSetup{}, 0};
    SimObject object_;
};

TEST_F(AutopilotTest, TakeOffGoesFromRestThroughTheRollIntoTheAir) {
    TowAircraft tow(object_, AircraftPerformance{}, ground_, calm_);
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
        TowAircraft tow(object, AircraftPerformance{}, ground_, calm_);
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
    TowAircraft tow(object_, AircraftPerformance{}, ground_, calm_);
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
    TowAircraft tow(object_, AircraftPerformance{}, ground_, calm_);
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

TEST_F(AutopilotTest, InACrosswindEveryLegMakesGoodItsTrackOverTheGround) {
    // 25 kt from the east: without a correction a northbound track drifts
    // about 18 degrees west.
    const Wind easterly({90.0, 25.0, 0.0}, 1);
    struct Case {
        const char* what;
        double startHeadingDegrees;
        std::vector<AutopilotLeg> legs;
        double seconds;
    } cases[] = {
        {"turn to north, then hold", 90.0, {TurnLeg{0.0, TurnSide::kLeft}, HoldLeg{0.0}}, 120.0},
        {"climb heading north", 0.0, {AltitudeLeg{1600.0, 400.0, 0.0, TurnSide::kShortest}}, 60.0},
        {"fly to a point due north", 0.0, {FlyToLeg{300.0, 0.0, std::nullopt, 700.0}}, 120.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimObject object = object_;
        object.position = {0.0, 0.0, field_.Elevation() + 1000.0};
        object.attitude = {0.0, DegreesToRadians(c.startHeadingDegrees), 0.0};
        object.speed = 125.0;
        TowAircraft tow(object, AircraftPerformance{}, ground_, easterly);
        tow.LiftOff();
        Autopilot pilot(tow, field_);
        pilot.Fly(c.legs);
        const double settle = c.seconds - 30.0;
        for (double flown = 0.0; flown < settle; flown += kFrame) pilot.Step(kFrame);
        const WorldPosition from = object.position;
        for (double flown = 0.0; flown < 30.0; flown += kFrame) pilot.Step(kFrame);
        ASSERT_FALSE(pilot.Idle());
        const double track = RadiansToDegrees(HeadingDifference(0.0, BearingRadians(from, object.position)));
        EXPECT_NEAR(track, 0.0, 0.5);
        // Turned into the wind by the angle whose sine is wind speed over airspeed.
        const double crab = RadiansToDegrees(std::asin(easterly.SpeedFeetPerSecond() / object.speed));
        EXPECT_NEAR(RadiansToDegrees(HeadingDifference(0.0, object.attitude.heading)), crab, 0.5);
        EXPECT_NEAR(RadiansToDegrees(HeadingDifference(0.0, tow.Track())), track, 0.1);
    }
}

TEST_F(AutopilotTest, LandsOnTheCentrelineInACrosswind) {
    const Wind southerly({180.0, 15.0, 5.0}, 7);
    object_.position = {0.0, -150.0, field_.Elevation() + 1500.0};
    object_.attitude = {0.0, DegreesToRadians(270.0), 0.0};
    object_.speed = 110.0;
    TowAircraft tow(object_, AircraftPerformance{}, ground_, southerly);
    tow.LiftOff();
    Autopilot pilot(tow, field_);
    pilot.Fly({LandLeg{"09"}});
    std::optional<WorldPosition> touchdown;
    for (double flown = 0.0; !pilot.Idle() && flown < 1800.0; flown += kFrame) {
        pilot.Step(kFrame);
        if (!touchdown && tow.Status() != 0) touchdown = object_.position;
    }
    ASSERT_TRUE(touchdown.has_value());
    const RunwayEnd& end = *field_.FindEnd("09");
    EXPECT_LT(std::abs(OffsetFromLine(end.threshold, DegreesToRadians(90.0), *touchdown).across), 30.0);
    EXPECT_TRUE(field_.IsOnField(*touchdown));
}

TEST_F(AutopilotTest, LandsAtItsAimPointAndTaxisToASpotBesideTheRunway) {
    object_.position = {0.0, -150.0, field_.Elevation() + 1500.0};
    object_.attitude = {0.0, DegreesToRadians(270.0), 0.0};
    object_.speed = 110.0;
    TowAircraft tow(object_, AircraftPerformance{}, ground_, calm_);
    tow.LiftOff();
    Autopilot pilot(tow, field_);
    // Land 2,500 ft in, then taxi to 3,600 ft along, 220 ft left of the
    // centreline (south of 09's heading is its right: +220).
    pilot.Fly({LandLeg{"09", 2500.0}, TaxiLeg{"09", 3600.0, 220.0}});
    std::optional<WorldPosition> touchdown;
    for (double flown = 0.0; !pilot.Idle() && flown < 1800.0; flown += kFrame) {
        pilot.Step(kFrame);
        if (!touchdown && tow.Status() != 0) touchdown = object_.position;
    }
    ASSERT_TRUE(pilot.Idle());
    ASSERT_TRUE(touchdown.has_value());
    const RunwayEnd& end = *field_.FindEnd("09");
    const LineOffset landed = OffsetFromLine(end.threshold, DegreesToRadians(90.0), *touchdown);
    // The flare floats it on a few hundred feet past the aim point.
    EXPECT_GE(landed.along, 2500.0);
    EXPECT_LE(landed.along, 3100.0);
    const LineOffset parked = OffsetFromLine(end.threshold, DegreesToRadians(90.0), object_.position);
    EXPECT_NEAR(parked.along, 3600.0, 5.0);
    EXPECT_NEAR(parked.across, 220.0, 5.0);
    EXPECT_FALSE(field_.IsOnRunway(object_.position));
    EXPECT_TRUE(field_.IsOnField(object_.position));
}

TEST_F(AutopilotTest, UnknownRunwayEndsAreRefused) {
    TowAircraft tow(object_, AircraftPerformance{}, ground_, calm_);
    Autopilot pilot(tow, field_);
    EXPECT_THROW(pilot.Fly({LandLeg{"18"}}), std::invalid_argument);
}

}  // namespace
}  // namespace simhost
