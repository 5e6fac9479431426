#include "world/geometry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace simhost {
namespace {

constexpr double kDegree = kPi / 180.0;

struct LineCase {
    WorldPosition to;
    double feet;
    double bearingDegrees;
    double inclinationDegrees;
};

TEST(GeometryTest, DistanceBearingAndInclinationFromTheOrigin) {
    const WorldPosition from{0.0, 0.0, 1000.0};
    const LineCase cases[] = {
        {{1.0, 0.0, 1000.0}, 101.27, 0.0, 0.0},
        {{0.0, 1.0, 1000.0}, 101.27, 90.0, 0.0},
        {{-1.0, 0.0, 1000.0}, 101.27, 180.0, 0.0},
        {{0.0, -1.0, 1000.0}, 101.27, 270.0, 0.0},
        {{1.0, 1.0, 1000.0}, 101.27 * std::sqrt(2.0), 45.0, 0.0},
        // The altitude does not count in the distance; a lower target
        // inclines the line positively (nose down).
        {{1.0, 0.0, 1000.0 - 101.27}, 101.27, 0.0, 45.0},
        {{0.0, 2.0, 1000.0 + 202.54}, 202.54, 90.0, -45.0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "to (" << c.to.first << ", " << c.to.second << ", " << c.to.altitude << ")");
        EXPECT_NEAR(HorizontalDistanceFeet(from, c.to), c.feet, 1e-9);
        EXPECT_NEAR(BearingRadians(from, c.to), c.bearingDegrees * kDegree, 1e-12);
        EXPECT_NEAR(InclinationRadians(from, c.to), c.inclinationDegrees * kDegree, 1e-12);
    }
}

TEST(GeometryTest, WrapBringsEveryAngleIntoZeroToTwoPi) {
    const std::pair<double, double> cases[] = {{0.0, 0.0},           {kTwoPi, 0.0},
                                               {-0.1, kTwoPi - 0.1}, {7.0, 7.0 - kTwoPi},
                                               {-kTwoPi, 0.0},       {-3.0 * kTwoPi - 1.0, kTwoPi - 1.0}};
    for (const auto& [angle, wrapped] : cases) {
        SCOPED_TRACE(angle);
        EXPECT_NEAR(WrapTwoPi(angle), wrapped, 1e-12);
    }
    // A remainder so small that adding 2π rounds to 2π must still wrap.
    const double tiny = WrapTwoPi(-1e-17);
    EXPECT_GE(tiny, 0.0);
    EXPECT_LT(tiny, kTwoPi);
}

TEST(GeometryTest, HeadingDifferenceTakesTheShortWayAcrossNorth) {
    EXPECT_NEAR(HeadingDifference(350.0 * kDegree, 10.0 * kDegree), 20.0 * kDegree, 1e-12);
    EXPECT_NEAR(HeadingDifference(10.0 * kDegree, 350.0 * kDegree), -20.0 * kDegree, 1e-12);
    EXPECT_NEAR(HeadingDifference(0.0, kPi), kPi, 1e-12);
}

TEST(GeometryTest, OffsetMovesCosineNorthAndSineEast) {
    const WorldPosition east = OffsetFeet({10.0, 20.0, 5.0}, 90.0 * kDegree, 101.27);
    EXPECT_NEAR(east.first, 10.0, 1e-12);
    EXPECT_NEAR(east.second, 21.0, 1e-12);
    EXPECT_EQ(east.altitude, 5.0);
    const WorldPosition back = OffsetFeet({10.0, 20.0, 5.0}, 0.0, -202.54);
    EXPECT_NEAR(back.first, 8.0, 1e-12);
}

}  // namespace
}  // namespace simhost
