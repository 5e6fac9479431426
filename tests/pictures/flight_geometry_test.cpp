// The geometry the pictures are drawn with: the map's projection and the
// terrain's contours.
#include <gtest/gtest.h>

#include "pictures/map_view.h"
#include "pictures/terrain_relief.h"
#include "record/flight_record.h"
#include "synthetic_flight.h"
#include "world/terrain.h"

namespace simhost {
namespace {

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
