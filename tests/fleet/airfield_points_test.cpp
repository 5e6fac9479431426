// The two points the landing circuit flies to, derived from the threshold:
// the pattern point 75 back and 25 to the drawn side, the aim point 2.25
// past the threshold.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "core_fixture.h"
#include "named_case.h"

namespace thermix::fleet_test {
namespace {

using test::named_case::PrintTo;

constexpr double kPi = std::numbers::pi;

struct PatternCase {
    const char* name;
    WorldPosition threshold;
    double runwayHeading;
    int draw;  // the raw rand() answer; the side is draw % 2
    std::int32_t side;
    double first;
    double second;
};

class FleetPatternPointTest : public FleetCoreTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(FleetPatternPointTest, LiesBackFromTheThresholdOnTheDrawnSide) {
    const PatternCase& c = GetParam();
    AirfieldReference::thresholdPosition = c.threshold;
    AirfieldReference::runwayHeading = c.runwayHeading;
    AirfieldReference::patternPoint.altitude = 123.0;
    scripted_rand::Start([draw = c.draw](std::size_t) { return draw; });

    AirfieldReference::ComputePatternPoint();

    EXPECT_EQ(scripted_rand::Count(), 1u);
    EXPECT_EQ(AirfieldReference::patternSide, c.side);
    EXPECT_NEAR(AirfieldReference::patternPoint.first, c.first, 1e-9);
    EXPECT_NEAR(AirfieldReference::patternPoint.second, c.second, 1e-9);
    EXPECT_EQ(AirfieldReference::patternPoint.altitude, 123.0) << "the altitude is never set";
}

INSTANTIATE_TEST_SUITE_P(
    Sides, FleetPatternPointTest,
    ::testing::Values(PatternCase{"OriginSideOne", {0.0, 0.0, 0.0}, 0.0, 1, 1, -75.0, -25.0},
                      PatternCase{"OriginSideZero", {0.0, 0.0, 0.0}, 0.0, 0, 0, -75.0, 25.0},
                      PatternCase{"OddDrawIsSideOne", {0.0, 0.0, 0.0}, 0.0, 32767, 1, -75.0, -25.0},
                      PatternCase{"EvenDrawIsSideZero", {0.0, 0.0, 0.0}, 0.0, 32766, 0, -75.0, 25.0},
                      PatternCase{"RunwayEastSideOne", {1000.0, 500.0, 80.0}, kPi / 2.0, 1, 1, 1025.0, 425.0},
                      PatternCase{"RunwayEastSideZero", {1000.0, 500.0, 80.0}, kPi / 2.0, 0, 0, 975.0, 425.0}),
    test::CaseName());

TEST_F(FleetCoreTest, TheExactPatternPointForARunwayHeadedZero) {
    scripted_rand::Start([](std::size_t) { return 1; });
    AirfieldReference::ComputePatternPoint();
    EXPECT_EQ(test::FormatPosition(AirfieldReference::patternPoint), test::FormatPosition({-75.0, -25.0, 0.0}));
}

struct AimCase {
    const char* name;
    WorldPosition threshold;
    double runwayHeading;
    WorldPosition aim;
};

class FleetAimPointTest : public FleetCoreTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(FleetAimPointTest, LiesJustPastTheThresholdAtItsAltitude) {
    const AimCase& c = GetParam();
    AirfieldReference::thresholdPosition = c.threshold;
    AirfieldReference::runwayHeading = c.runwayHeading;

    AirfieldReference::ComputeAimPoint();

    EXPECT_NEAR(AirfieldReference::aimPoint.first, c.aim.first, 1e-9);
    EXPECT_NEAR(AirfieldReference::aimPoint.second, c.aim.second, 1e-9);
    EXPECT_EQ(AirfieldReference::aimPoint.altitude, c.aim.altitude);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, FleetAimPointTest,
                         ::testing::Values(AimCase{"HeadedZero", {0.0, 0.0, 300.0}, 0.0, {2.25, 0.0, 300.0}},
                                           AimCase{"HeadedEast", {10.0, 20.0, 5.0}, kPi / 2.0, {10.0, 22.25, 5.0}},
                                           AimCase{"HeadedBack", {-4.0, 7.5, -12.0}, kPi, {-6.25, 7.5, -12.0}}),
                         test::CaseName());

}  // namespace
}  // namespace thermix::fleet_test
