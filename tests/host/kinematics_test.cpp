#include "world/kinematics.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

namespace simhost {
namespace {

constexpr double kField = 420.0;

SimObject Flying(double altitude, double pitch, double heading, double speed) {
    SimObject object;
    object.position = {0.0, 0.0, altitude};
    object.attitude = {pitch, heading, 0.0};
    object.speed = speed;
    object.onGround = false;
    return object;
}

TEST(KinematicsTest, MovesAlongHeadingAndPitchAtItsSpeed) {
    const Terrain flat(kField);
    struct Case {
        double pitch, heading;
    } cases[] = {{0.0, 0.0}, {0.1, kPi / 2.0}, {0.015, 4.0}, {-0.05, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " heading " << c.heading);
        SimObject object = Flying(2000.0, c.pitch, c.heading, 110.0);
        for (int frame = 0; frame < 60; ++frame) MoveAlongAttitude(object, 1.0 / 60.0, flat);
        const double horizontalFeet = 110.0 * std::cos(c.pitch);
        EXPECT_NEAR(object.position.first * kFeetPerArcSecond, horizontalFeet * std::cos(c.heading), 1e-9);
        EXPECT_NEAR(object.position.second * kFeetPerArcSecond, horizontalFeet * std::sin(c.heading), 1e-9);
        EXPECT_NEAR(object.position.altitude, 2000.0 - 110.0 * std::sin(c.pitch), 1e-9);
        EXPECT_NEAR(object.heightAboveGround, object.position.altitude - kField, 1e-9);
        EXPECT_FALSE(object.onGround);
    }
}

TEST(KinematicsTest, NeverBelowTheGroundAndExactlyZeroHeightOnIt) {
    const Terrain flat(kField);
    SimObject object = Flying(kField + 1.0, 0.3, 0.0, 110.0);
    MoveAlongAttitude(object, 1.0, flat);
    EXPECT_EQ(object.position.altitude, kField);
    EXPECT_EQ(object.heightAboveGround, 0.0);
    EXPECT_TRUE(object.onGround);

    SimObject placed = Flying(kField - 50.0, 0.0, 0.0, 0.0);
    SettleOnTerrain(placed, flat);
    EXPECT_EQ(placed.position.altitude, kField);
    EXPECT_TRUE(placed.onGround);
}

TEST(KinematicsTest, AnObjectRollingOnTheGroundFollowsAHill) {
    const Terrain hilly(kField, {Hill{0.0, 10.0, 2000.0, 300.0}});
    SimObject object = Flying(kField, 0.0, kPi / 2.0, 50.0);
    SettleOnTerrain(object, hilly);
    for (int frame = 0; frame < 600; ++frame) {
        MoveAlongAttitude(object, 1.0 / 60.0, hilly);
        ASSERT_EQ(object.position.altitude, hilly.ElevationAt(object.position));
        ASSERT_EQ(object.heightAboveGround, 0.0);
    }
    EXPECT_GT(object.position.altitude, kField + 100.0);
}

TEST(KinematicsTest, ANoseUpObjectLeavesTheGround) {
    const Terrain flat(kField);
    SimObject object = Flying(kField, -0.1, 0.0, 100.0);
    object.onGround = true;
    MoveAlongAttitude(object, 1.0, flat);
    EXPECT_FALSE(object.onGround);
    EXPECT_NEAR(object.position.altitude, kField + 100.0 * std::sin(0.1), 1e-9);
}

TEST(KinematicsTest, HillProfileRisesFromTheFieldToItsTop) {
    const Terrain hilly(kField, {Hill{0.0, 0.0, 1000.0, 600.0}});
    EXPECT_DOUBLE_EQ(hilly.ElevationAt({0.0, 0.0, 0.0}), kField + 600.0);
    EXPECT_NEAR(hilly.ElevationAt({0.0, 500.0 / kFeetPerArcSecond, 0.0}), kField + 300.0, 1e-9);
    EXPECT_NEAR(hilly.ElevationAt({0.0, 1000.0 / kFeetPerArcSecond, 0.0}), kField, 1e-6);
    EXPECT_DOUBLE_EQ(hilly.ElevationAt({50.0, 50.0, 0.0}), kField);
}

TEST(RepeatedArgumentsTest, OnlyArgumentsEqualBitForBitRepeat) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::array<double, 2> first, second;
        bool repeat;
    } cases[] = {
        {"same", {1.5, -2.0}, {1.5, -2.0}, true},
        {"one differs", {1.5, -2.0}, {1.5, -2.5}, false},
        {"zero against minus zero", {0.0, 3.0}, {-0.0, 3.0}, false},
        {"the same NaN", {nan, 3.0}, {nan, 3.0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatedArguments<2> arguments;
        EXPECT_FALSE(arguments.Repeat(c.first));  // nothing seen yet
        EXPECT_EQ(arguments.Repeat(c.second), c.repeat);
        EXPECT_TRUE(arguments.Repeat(c.second));
    }
}

TEST(KinematicsTest, TheKeptSineAndCosineAreThoseOfTheAngleAskedFor) {
    SimObject object;
    // From +0 to -0 the sine changes sign: a comparison by value would keep +0.
    for (const double angle : {0.0, -0.0, 1.0, 1.0, -0.0, 2.5}) {
        SCOPED_TRACE(angle);
        const SimObject::CosSin& trig = CosSinOf(object.headingTrig, angle);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(trig.sin), std::bit_cast<std::uint64_t>(std::sin(angle)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(trig.cos), std::bit_cast<std::uint64_t>(std::cos(angle)));
    }
}

}  // namespace
}  // namespace simhost
