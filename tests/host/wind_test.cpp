#include "world/wind.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "world/geometry.h"
#include "world/kinematics.h"

namespace simhost {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::vector<double> Speeds(const WindSetup& setup, std::uint32_t seed, int frames) {
    Wind wind(setup, seed);
    std::vector<double> speeds;
    for (int frame = 0; frame < frames; ++frame) {
        speeds.push_back(wind.SpeedFeetPerSecond());
        wind.Advance(kFrame);
    }
    return speeds;
}

TEST(WindTest, TheAirMovesAwayFromWhereTheWindComesFrom) {
    struct Case {
        double fromDegrees, north, east;
    } cases[] = {{0.0, -1.0, 0.0}, {90.0, 0.0, -1.0}, {270.0, 0.0, 1.0}, {225.0, std::sqrt(0.5), std::sqrt(0.5)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromDegrees);
        const Wind wind({c.fromDegrees, 10.0, 0.0}, 1);
        const double speed = 10.0 * kFeetPerSecondPerKnot;
        EXPECT_NEAR(wind.Velocity().north, c.north * speed, 1e-9);
        EXPECT_NEAR(wind.Velocity().east, c.east * speed, 1e-9);
    }
    EXPECT_TRUE(Wind({}, 1).Velocity().Calm());
}

TEST(WindTest, GustsFollowTheSeedAndStayWithinTheirStrength) {
    const WindSetup gusty{220.0, 12.0, 8.0};
    const int frames = 60 * 120;
    const std::vector<double> first = Speeds(gusty, 1700000000u, frames);
    EXPECT_EQ(first, Speeds(gusty, 1700000000u, frames));
    EXPECT_NE(first, Speeds(gusty, 1700000001u, frames));
    double lowest = first.front();
    double highest = first.front();
    for (std::size_t i = 1; i < first.size(); ++i) {
        lowest = std::min(lowest, first[i]);
        highest = std::max(highest, first[i]);
        // Steady changes, no jumps from frame to frame.
        ASSERT_LT(std::abs(first[i] - first[i - 1]), 8.0 * kFeetPerSecondPerKnot * kFrame / Wind::kGustSeconds + 1e-9);
    }
    EXPECT_GE(lowest, 12.0 * kFeetPerSecondPerKnot);
    EXPECT_LE(highest, 20.0 * kFeetPerSecondPerKnot);
    EXPECT_GT(highest - lowest, 4.0 * kFeetPerSecondPerKnot);  // the gusts are felt
    // Without gusts the speed never changes.
    const std::vector<double> steady = Speeds({220.0, 12.0, 0.0}, 5, 600);
    EXPECT_EQ(std::count(steady.begin(), steady.end(), steady.front()), static_cast<long>(steady.size()));
}

TEST(WindTest, AirborneObjectsDriftRollingOnesMeetTheHeadwindAndParkedOnesStay) {
    const Terrain flat(420.0);
    const WindVelocity wind{-10.0, 20.0};  // for a northbound object: 10 ft/s against it, 20 across
    struct Case {
        const char* what;
        double altitude, speed, pitch;
        bool onGround;
        // How far the wind carries it in 10 s, per ft/s of the wind's north
        // and east parts.
        double northFeet, eastFeet;
    } cases[] = {
        {"gliding", 2420.0, 80.0, 0.05, false, 10.0, 10.0},
        {"flying without speed", 2420.0, 0.0, 0.0, false, 10.0, 10.0},
        {"rolling out, along its heading only", 420.0, 30.0, 0.0, true, 10.0, 0.0},
        {"parked", 420.0, 0.0, 0.0, true, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimObject object;
        object.position = {0.0, 0.0, c.altitude};
        object.attitude = {c.pitch, 0.0, 0.0};
        object.speed = c.speed;
        SettleOnTerrain(object, flat);
        ASSERT_EQ(object.onGround, c.onGround);
        SimObject still = object;
        for (int frame = 0; frame < 600; ++frame) {
            MoveAlongAttitude(object, kFrame, flat, wind);
            MoveAlongAttitude(still, kFrame, flat);
        }
        EXPECT_NEAR((object.position.first - still.position.first) * kFeetPerArcSecond, wind.north * c.northFeet, 1e-6);
        EXPECT_NEAR((object.position.second - still.position.second) * kFeetPerArcSecond, wind.east * c.eastFeet, 1e-6);
        EXPECT_EQ(object.position.altitude, still.position.altitude);
    }
}

}  // namespace
}  // namespace simhost
