// The ground model in wind: an object's speed stays its speed through the
// air on the ground, it rolls at that speed less the headwind, never
// backwards, and the crosswind does not push it sideways; so the ground
// speed along the heading carries on unbroken through every touchdown and
// lift-off, for the plug-in's gliders and for the tow aircraft alike.
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "world/airfield_database.h"
#include "world/autopilot.h"
#include "world/kinematics.h"

namespace simhost {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kField = 420.0;
constexpr double kKnot = kFeetPerSecondPerKnot;

// A steady wind from `fromDegrees` at `knots`.
Wind SteadyWind(double fromDegrees, double knots) { return Wind({fromDegrees, knots, 0.0}, 1); }

// The displacement of one frame, along the heading and to its right, ft/s.
struct GroundVelocity {
    double along = 0.0;
    double across = 0.0;
};

GroundVelocity VelocityOver(const WorldPosition& from, const WorldPosition& to, double heading) {
    const LineOffset offset = OffsetFromLine(from, heading, to);
    return {offset.along / kFrame, offset.across / kFrame};
}

struct WindCase {
    const char* what;
    double fromDegrees;
    double knots;
};

// Heading east (090): from 090 is a headwind, from 270 a tailwind, from
// 000 a pure crosswind.
const WindCase kWinds[] = {
    {"calm", 0.0, 0.0},
    {"12 kt headwind", 90.0, 12.0},
    {"12 kt tailwind", 270.0, 12.0},
    {"12 kt crosswind", 0.0, 12.0},
    {"20 kt quartering headwind", 45.0, 20.0},
};

TEST(GroundModelTest, AGlidersGroundSpeedAlongItsHeadingIsUnbrokenAtTouchdown) {
    const Terrain flat(kField);
    for (const WindCase& c : kWinds) {
        SCOPED_TRACE(c.what);
        const Wind wind = SteadyWind(c.fromDegrees, c.knots);
        SimObject glider;
        glider.position = {0.0, 0.0, kField + 3.0};
        glider.attitude = {0.05, kPi / 2.0, 0.0};  // a shallow descent, heading east
        glider.speed = 65.0 * kKnot;
        glider.onGround = false;
        std::vector<GroundVelocity> velocities;
        std::optional<std::size_t> touchdown;
        for (int frame = 0; frame < 240; ++frame) {
            const WorldPosition before = glider.position;
            MoveAlongAttitude(glider, kFrame, flat, wind.Velocity());
            velocities.push_back(VelocityOver(before, glider.position, glider.attitude.heading));
            if (!touchdown && glider.onGround) touchdown = velocities.size();
        }
        ASSERT_TRUE(touchdown.has_value());
        ASSERT_LT(*touchdown, velocities.size());
        const double inTheAir = velocities[*touchdown - 1].along;
        const double onTheGround = velocities[*touchdown].along;
        EXPECT_NEAR(onTheGround, inTheAir, 1e-6);
        EXPECT_NEAR(onTheGround,
                    glider.speed * std::cos(glider.attitude.pitch) -
                        c.knots * kKnot * std::cos(DegreesToRadians(c.fromDegrees - 90.0)),
                    1e-6);
        EXPECT_NEAR(velocities[*touchdown].across, 0.0, 1e-9);  // the crosswind no longer carries it
    }
}

TEST(GroundModelTest, AHeadwindShortensTheRollOutAndNoWindPushesItSideways) {
    // The roll of a glider braking from 65 kt at 6 ft/s² as the plug-in
    // sets its speed: v²/2a in calm air, (v - headwind)²/2a in a headwind
    // (it stands once its speed falls below the headwind).
    const Terrain flat(kField);
    const double start = 65.0 * kKnot;
    const double braking = 6.0;
    const double calmRoll = start * start / (2.0 * braking);
    struct Case {
        WindCase wind;
        double headwindKnots;
    } cases[] = {{kWinds[0], 0.0}, {kWinds[1], 12.0}, {kWinds[3], 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wind.what);
        const Wind wind = SteadyWind(c.wind.fromDegrees, c.wind.knots);
        SimObject glider;
        glider.position = {0.0, 0.0, kField};
        glider.attitude = {0.0, kPi / 2.0, 0.0};
        glider.speed = start;
        SettleOnTerrain(glider, flat);
        double stoodFor = 0.0;
        while (glider.speed > 0.0) {
            const WorldPosition before = glider.position;
            glider.speed = std::max(0.0, glider.speed - braking * kFrame);
            MoveAlongAttitude(glider, kFrame, flat, wind.Velocity());
            if (HorizontalDistanceFeet(before, glider.position) == 0.0) stoodFor += kFrame;
        }
        const double headwind = c.headwindKnots * kKnot;
        const double expected = (start - headwind) * (start - headwind) / (2.0 * braking);
        EXPECT_NEAR(glider.position.second * kFeetPerArcSecond, expected, 0.01 * calmRoll);
        EXPECT_NEAR(glider.position.first, 0.0, 1e-12);  // not a foot north or south
        // Slower than the headwind, it stands (and never rolls backwards).
        EXPECT_NEAR(stoodFor, headwind / braking, 2.0 * kFrame);
    }
}

class TowGroundModelTest : public testing::Test {
protected:
    TowGroundModelTest() : field_(*database_.Find(kDefaultAirfieldIdent)), ground_(field_.Elevation()) {}

    // Puts the tow aircraft on the threshold of 09, heading east.
    void StartOn09(SimObject& object) const {
        const RunwayEnd& start = *field_.FindEnd("09");
        object.position = start.threshold;
        object.attitude = {0.0, DegreesToRadians(start.headingDegrees), 0.0};
    }

    AirfieldDatabase database_;
    const Airfield& field_;
    Terrain ground_;
};

TEST_F(TowGroundModelTest, TheTowAircraftsGroundSpeedIsUnbrokenAtLiftOffAndTouchdown) {
    for (const WindCase& c : kWinds) {
        SCOPED_TRACE(c.what);
        const Wind wind = SteadyWind(c.fromDegrees, c.knots);
        SimObject object;
        StartOn09(object);
        TowAircraft tow(object, AircraftPerformance{}, ground_, wind);
        Autopilot pilot(tow, field_);
        pilot.Fly({TakeoffLeg{300.0}, FlyToLeg{0.0, 150.0, 1000.0, 700.0}, LandLeg{"09"}});
        std::vector<GroundVelocity> velocities;
        std::vector<std::size_t> contacts;  // the first frame after each change of Status 0
        bool airborne = false;
        for (double flown = 0.0; !pilot.Idle() && flown < 1800.0; flown += kFrame) {
            const WorldPosition before = object.position;
            pilot.Step(kFrame);
            velocities.push_back(VelocityOver(before, object.position, object.attitude.heading));
            if (airborne != tow.Airborne()) contacts.push_back(velocities.size());
            airborne = tow.Airborne();
        }
        ASSERT_TRUE(pilot.Idle());
        ASSERT_EQ(contacts.size(), 2u);  // the lift-off and the touchdown
        for (const std::size_t contact : contacts) {
            ASSERT_LT(contact, velocities.size());
            // A frame's acceleration or braking at most, never the wind's part.
            EXPECT_NEAR(velocities[contact].along, velocities[contact - 2].along, 0.25);
        }
    }
}

TEST_F(TowGroundModelTest, TheTowAircraftTaxisToItsSpotInAnyWind) {
    // 20 kt is more than the taxi speed: downwind the aircraft rolls faster
    // than it asks for, upwind it needs more speed through the air.
    for (const double fromDegrees : {90.0, 270.0, 0.0}) {
        SCOPED_TRACE(fromDegrees);
        const Wind wind = SteadyWind(fromDegrees, 20.0);
        SimObject object;
        StartOn09(object);
        TowAircraft tow(object, AircraftPerformance{}, ground_, wind);
        Autopilot pilot(tow, field_);
        pilot.Fly({TaxiLeg{"09", 2000.0}});
        double flown = 0.0;
        for (; !pilot.Idle() && flown < 600.0; flown += kFrame) pilot.Step(kFrame);
        ASSERT_TRUE(pilot.Idle());
        const WorldPosition spot = OffsetFeet(field_.FindEnd("09")->threshold, kPi / 2.0, 2000.0);
        EXPECT_LT(HorizontalDistanceFeet(object.position, spot), 5.0);
        EXPECT_EQ(tow.Status(), 2);
        // Standing still in the wind.
        const WorldPosition parked = object.position;
        for (int frame = 0; frame < 120; ++frame) pilot.Step(kFrame);
        EXPECT_EQ(HorizontalDistanceFeet(object.position, parked), 0.0);
    }
}

}  // namespace
}  // namespace simhost
