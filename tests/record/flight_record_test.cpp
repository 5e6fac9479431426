// The record's own geometry: the circuit points the gliders flew to, and
// the thinned tracks every picture and file of a run is made from.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "record/flight_record.h"
#include "record/track_thinning.h"
#include "world/airfield_database.h"
#include "world/geometry.h"

namespace simhost {
namespace {

ObjectTrack GliderPassing(const WorldPosition& point, bool onGround) {
    ObjectTrack track;
    track.role = TrackRole::kGlider;
    track.samples.push_back({0.0, {point.first + 5.0, point.second, 1000.0}, 0.0, 60.0, onGround});
    track.samples.push_back({1.0, {point.first + 0.5, point.second, 1000.0}, 0.0, 60.0, onGround});
    return track;
}

TEST(CircuitPoints, LieBehindTheThresholdAndBesideTheRunway) {
    // Landing west on 27: the pattern point is 75" east of the threshold,
    // 25" to the south (left) or north (right); the aim point 2.25" west.
    const StartThreshold threshold{{0.0, 25.0, 420.0}, DegreesToRadians(270.0)};
    const CircuitPoints points = CircuitPointsOf(threshold, {});
    EXPECT_NEAR(points.aimPoint.first, 0.0, 1e-9);
    EXPECT_NEAR(points.aimPoint.second, 22.75, 1e-9);
    EXPECT_NEAR(points.leftPatternPoint.first, -25.0, 1e-9);
    EXPECT_NEAR(points.leftPatternPoint.second, 100.0, 1e-9);
    EXPECT_NEAR(points.rightPatternPoint.first, 25.0, 1e-9);
    EXPECT_NEAR(points.rightPatternPoint.second, 100.0, 1e-9);
    EXPECT_FALSE(points.flownOnLeft.has_value());

    // Heading north from (0, 0): the left pattern point is (−75, −25).
    const CircuitPoints north = CircuitPointsOf({{0.0, 0.0, 0.0}, 0.0}, {});
    EXPECT_NEAR(north.leftPatternPoint.first, -75.0, 1e-9);
    EXPECT_NEAR(north.leftPatternPoint.second, -25.0, 1e-9);
}

TEST(CircuitPoints, TheSideFlownIsTheOneAGliderCameNear) {
    const StartThreshold threshold{{0.0, 25.0, 420.0}, DegreesToRadians(270.0)};
    const CircuitPoints empty = CircuitPointsOf(threshold, {});
    EXPECT_EQ(CircuitPointsOf(threshold, {GliderPassing(empty.rightPatternPoint, false)}).flownOnLeft, false);
    EXPECT_EQ(CircuitPointsOf(threshold, {GliderPassing(empty.leftPatternPoint, false)}).flownOnLeft, true);
    // A glider standing there, or the tow aircraft flying there, says nothing.
    EXPECT_FALSE(CircuitPointsOf(threshold, {GliderPassing(empty.leftPatternPoint, true)}).flownOnLeft);
    ObjectTrack tow = GliderPassing(empty.leftPatternPoint, false);
    tow.role = TrackRole::kTowAircraft;
    EXPECT_FALSE(CircuitPointsOf(threshold, {tow}).flownOnLeft);
}

TEST(CircuitPoints, TheNearestRunwayEndNamesTheThreshold) {
    const AirfieldDatabase database;
    const RunwayEnd* end = NearestRunwayEnd(*database.Find(kDefaultAirfieldIdent), {0.3, 24.0, 0.0});
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->name, "27");
    EXPECT_EQ(NearestRunwayEnd(Airfield{}, {0.0, 0.0, 0.0}), nullptr);
}

std::vector<TrackSample> Circling(double seconds, double step) {
    std::vector<TrackSample> samples;
    for (double t = 0.0; t <= seconds; t += step) {
        const double angle = t * 0.05;
        samples.push_back(
            {t, {std::sin(angle) * 20.0, std::cos(angle) * 20.0, 1000.0 - t}, angle + kPi / 2.0, 70.0, false});
    }
    return samples;
}

TEST(TrackThinning, KeepsTheEndsOfAStraightSteadyLegOnly) {
    std::vector<TrackSample> samples;
    for (int i = 0; i <= 40; ++i) {
        const double t = i * 0.2;
        samples.push_back({t, {t * 0.5, -t * 0.25, 1000.0 + t}, 1.0, 80.0, false});
    }
    const std::vector<TrackSample> thinned = ThinTrack(samples, {});
    ASSERT_EQ(thinned.size(), 2u);
    EXPECT_EQ(thinned.front().time, samples.front().time);
    EXPECT_EQ(thinned.back().time, samples.back().time);
}

TEST(TrackThinning, EverySampleLeftOutIsGivenBackWithinTheTolerance) {
    const std::vector<TrackSample> samples = Circling(400.0, 0.1);
    const ThinningTolerance tolerance;
    const std::vector<TrackSample> thinned = ThinTrack(samples, tolerance);
    EXPECT_LT(thinned.size(), samples.size() / 5);
    std::size_t segment = 0;
    for (const TrackSample& sample : samples) {
        while (thinned[segment + 1].time < sample.time) ++segment;
        const TrackSample back = Interpolate(thinned[segment], thinned[segment + 1], sample.time);
        EXPECT_LE(HorizontalDistanceFeet(back.position, sample.position), tolerance.positionFeet) << sample.time;
        EXPECT_LE(std::abs(back.position.altitude - sample.position.altitude), tolerance.positionFeet);
        EXPECT_LE(std::abs(HeadingDifference(back.heading, sample.heading)), tolerance.headingRadians);
    }
    for (std::size_t i = 1; i < thinned.size(); ++i) {
        EXPECT_LE(thinned[i].time - thinned[i - 1].time, tolerance.longestGapSeconds + 1e-9);
    }
}

TEST(TrackThinning, KeepsTheSamplesAroundALandingAndTurnsTheShortWay) {
    std::vector<TrackSample> samples;
    for (int i = 0; i <= 100; ++i) {
        samples.push_back({i * 0.2, {i * 0.01, 0.0, i < 50 ? 500.0 : 420.0}, 0.0, 50.0, i >= 50});
    }
    const std::vector<TrackSample> thinned = ThinTrack(samples, {});
    bool keptTouchdown = false;
    for (const TrackSample& sample : thinned) keptTouchdown = keptTouchdown || (sample.onGround && sample.time == 10.0);
    EXPECT_TRUE(keptTouchdown);

    const TrackSample before{0.0, {}, kTwoPi - 0.1, 0.0, false};
    const TrackSample after{1.0, {}, 0.1, 0.0, false};
    EXPECT_NEAR(Interpolate(before, after, 0.75).heading, 0.05, 1e-9);
}

}  // namespace
}  // namespace simhost
