// The geometry the pictures are drawn with: the circuit points, thinned
// tracks, the map's projection and the terrain's contours.
#include <cmath>

#include <gtest/gtest.h>

#include "pictures/flight_record.h"
#include "pictures/map_view.h"
#include "pictures/terrain_relief.h"
#include "pictures/track_thinning.h"
#include "synthetic_flight.h"
#include "world/terrain.h"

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
    const FlightRecord record = testing::SyntheticFlight();
    const RunwayEnd* end = NearestRunwayEnd(record.airfield, {0.3, 24.0, 0.0});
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

TEST(MapView, NorthIsUpAndBothAxesHaveOneScale) {
    WorldBounds bounds;
    bounds.Include({-10.0, -40.0, 0.0});
    bounds.Include({30.0, 60.0, 0.0});
    const PageBox box{50.0, 100.0, 800.0, 600.0};
    const MapView view(bounds, box);
    const PagePoint origin = view.ToPage({0.0, 0.0, 0.0});
    const PagePoint north = view.ToPage({1.0, 0.0, 0.0});
    const PagePoint east = view.ToPage({0.0, 1.0, 0.0});
    EXPECT_LT(north.y, origin.y);
    EXPECT_DOUBLE_EQ(north.x, origin.x);
    EXPECT_GT(east.x, origin.x);
    EXPECT_DOUBLE_EQ(east.y, origin.y);
    EXPECT_NEAR(origin.y - north.y, east.x - origin.x, 1e-9);
    EXPECT_NEAR(view.PixelsPerFoot() * kFeetPerArcSecond, east.x - origin.x, 1e-9);
    // The bounds fit inside the box, and the box is filled along one axis.
    for (const WorldPosition& corner : {WorldPosition{-10.0, -40.0, 0.0}, WorldPosition{30.0, 60.0, 0.0}}) {
        const PagePoint p = view.ToPage(corner);
        EXPECT_GE(p.x, box.x - 1e-9);
        EXPECT_LE(p.x, box.x + box.width + 1e-9);
        EXPECT_GE(p.y, box.y - 1e-9);
        EXPECT_LE(p.y, box.y + box.height + 1e-9);
    }
    EXPECT_NEAR(view.ToPage({0.0, 60.0, 0.0}).x - view.ToPage({0.0, -40.0, 0.0}).x, box.width, 1e-9);
}

TEST(MapView, TheMapShowsTheRunwaysTracksAndPatternPoints) {
    const FlightRecord record = testing::SyntheticFlight();
    const WorldBounds bounds = MapBoundsOf(record);
    const CircuitPoints points = CircuitPointsOf(*record.threshold, record.objects);
    for (const WorldPosition& p : {points.leftPatternPoint, points.rightPatternPoint, record.airfield.reference}) {
        EXPECT_LT(bounds.minNorth, p.first);
        EXPECT_GT(bounds.maxNorth, p.first);
        EXPECT_LT(bounds.minEast, p.second);
        EXPECT_GT(bounds.maxEast, p.second);
    }
    for (const ObjectTrack& track : record.objects) {
        for (const TrackSample& sample : track.samples) {
            EXPECT_LT(bounds.minEast, sample.position.second);
            EXPECT_GT(bounds.maxEast, sample.position.second);
        }
    }
}

TEST(MapView, TheMapShowsAllOfAHillTheFlightReaches) {
    FlightRecord record = testing::SyntheticFlight();
    record.hills = {{0.0, 45.0, 4000.0, 600.0}, {400.0, 400.0, 3000.0, 900.0}};  // at the field; far away
    const WorldBounds bounds = MapBoundsOf(record);
    const double radius = 4000.0 / kFeetPerArcSecond;
    EXPECT_LT(bounds.maxEast, 400.0 - 3000.0 / kFeetPerArcSecond);
    EXPECT_GT(bounds.maxEast, 45.0 + radius);
    EXPECT_LT(bounds.minNorth, -radius);
    EXPECT_GT(bounds.maxNorth, radius);
}

TEST(MapView, ScaleBarsAreRoundLengths) {
    EXPECT_DOUBLE_EQ(ScaleBarFeet(0.03, 264.0), 10000.0);
    EXPECT_DOUBLE_EQ(ScaleBarFeet(0.1, 180.0), 2000.0);
    EXPECT_DOUBLE_EQ(ScaleBarFeet(1.0, 400.0), 500.0);
    EXPECT_DOUBLE_EQ(ScaleBarFeet(1.0, 80.0), 100.0);
}

TEST(TerrainRelief, FlatGroundHasNone) {
    const FlightRecord record = testing::SyntheticFlight();
    EXPECT_FALSE(ReliefOf(record, MapBoundsOf(record), 100).has_value());
}

TEST(TerrainRelief, ContoursRunAtTheirHeightRoundTheHill) {
    const FlightRecord record = testing::SyntheticFlight({.withHill = true});
    const std::optional<TerrainRelief> relief = ReliefOf(record, MapBoundsOf(record), 200);
    ASSERT_TRUE(relief.has_value());
    EXPECT_EQ(relief->intervalFeet, 100.0);
    ASSERT_GE(relief->levels.size(), 7u);
    EXPECT_EQ(relief->levels.front().heightFeet, 100.0);
    const Terrain terrain(record.FieldElevation(), record.hills);
    const Hill& hill = record.hills.front();
    for (const ContourLevel& level : relief->levels) {
        ASSERT_FALSE(level.segments.empty()) << level.heightFeet;
        for (const ContourSegment& segment : level.segments) {
            for (const WorldPosition& end : {segment.from, segment.to}) {
                EXPECT_NEAR(terrain.ElevationAt(end) - record.FieldElevation(), level.heightFeet, 12.0);
            }
        }
    }
    // The 400 ft contour of an 800 ft raised-cosine hill lies halfway out.
    for (const ContourSegment& segment : relief->levels[3].segments) {
        EXPECT_NEAR(HorizontalDistanceFeet(segment.from, {hill.north, hill.east, 0.0}), hill.radiusFeet / 2.0, 40.0);
    }
}

TEST(TerrainRelief, IntervalsGiveFourToTenContours) {
    EXPECT_EQ(ContourInterval(800.0), 100.0);
    EXPECT_EQ(ContourInterval(300.0), 50.0);
    EXPECT_EQ(ContourInterval(1200.0), 200.0);
    for (const double highest : {5.0, 37.0, 260.0, 999.0, 4321.0}) {
        const double contours = std::floor(highest / ContourInterval(highest));
        EXPECT_GE(contours, 4.0) << highest;
        EXPECT_LE(contours, 10.0) << highest;
    }
}

}  // namespace
}  // namespace simhost
