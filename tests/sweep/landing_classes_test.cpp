// How a sweep names a glider's landing as a pilot would, and what it flags
// as opposite-direction traffic on a runway, on the host's default field
// (runway 09/27, 5,064 ft, 150 ft wide in a 500 ft strip; the short strip
// 04/22 across it).
#include <gtest/gtest.h>

#include "observe/landing_outcome.h"
#include "sweep/opposite_traffic.h"
#include "sweep/sweep_statistics.h"
#include "world/airfield_database.h"

namespace simhost {
namespace {

const Airfield& DefaultField() {
    static const AirfieldDatabase database;
    return *database.Find(kDefaultAirfieldIdent);
}

// A point of the field: feet west of the 27 threshold along the runway,
// feet north of its centreline.
WorldPosition Along27(double westFeet, double northFeet) {
    const WorldPosition threshold = DefaultField().FindEnd("27")->threshold;
    return {threshold.first + northFeet / kFeetPerArcSecond, threshold.second - westFeet / kFeetPerArcSecond,
            DefaultField().Elevation()};
}

TEST(LandingClassesTest, EachLandingIsNamedByWhereItTouchedDownAndWhereItStopped) {
    const Airfield& field = DefaultField();
    struct Case {
        const char* what;
        WorldPosition touchdown, stop;
        TouchdownPlace place;
        LandingOutcome outcome;
    } cases[] = {
        {"on the centreline to a stop on it", Along27(228, 0), Along27(600, 0), TouchdownPlace::kRunway,
         LandingOutcome::kStoppedOnRunway},
        {"stopped at the runway's edge", Along27(228, 0), Along27(600, 74), TouchdownPlace::kRunway,
         LandingOutcome::kStoppedOnRunway},
        {"curved off the side onto the grass", Along27(228, 1), Along27(500, 120), TouchdownPlace::kRunway,
         LandingOutcome::kRunwayExcursion},
        {"ran off the far end", Along27(4800, 0), Along27(5200, 0), TouchdownPlace::kRunway,
         LandingOutcome::kRunwayExcursion},
        {"on the grass beside the runway", Along27(300, 120), Along27(600, 130), TouchdownPlace::kAirfield,
         LandingOutcome::kStoppedOnAirfield},
        {"on the grass, rolled onto the runway", Along27(300, 120), Along27(600, 30), TouchdownPlace::kAirfield,
         LandingOutcome::kStoppedOnRunway},
        {"in a field outside", Along27(-3000, 2000), Along27(-3200, 2000), TouchdownPlace::kOutside,
         LandingOutcome::kLandedOut},
        {"outside, rolled onto the airfield", Along27(-400, 0), Along27(100, 0), TouchdownPlace::kOutside,
         LandingOutcome::kLandedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GliderHistory glider;
        glider.touchdownTime = 1000.0;
        glider.touchedDownOnRunway = field.IsOnRunway(c.touchdown);
        glider.touchedDownOnField = field.IsOnField(c.touchdown);
        EXPECT_EQ(TouchdownPlaceOf(glider), c.place);
        EXPECT_FALSE(LandingOutcomeOf(glider).has_value());  // still rolling
        glider.stopTime = 1020.0;
        glider.stoppedOnRunway = field.IsOnRunway(c.stop);
        EXPECT_EQ(LandingOutcomeOf(glider), c.outcome);
        EXPECT_EQ(ParseLandingOutcome(LandingOutcomeName(c.outcome)), c.outcome);
        EXPECT_EQ(ParseTouchdownPlace(TouchdownPlaceName(c.place)), c.place);
    }
    EXPECT_FALSE(TouchdownPlaceOf(GliderHistory{}).has_value());
}

SimObject Moving(const WorldPosition& position, double heightFeet, double headingDegrees, double speed) {
    SimObject object;
    object.position = position;
    object.position.altitude += heightFeet;
    object.attitude = {0.0, DegreesToRadians(headingDegrees), 0.0};
    object.speed = speed;
    object.onGround = heightFeet == 0.0;
    object.heightAboveGround = heightFeet;
    return object;
}

TEST(LandingClassesTest, OppositeDirectionTrafficOnOneRunwayIsFlagged) {
    const Airfield& field = DefaultField();
    // A glider on short final for 27, 300 ft up, 2,000 ft out.
    const SimObject landing = Moving(Along27(-2000, 0), 300.0, 270.0, 110.0);
    struct Case {
        const char* what;
        SimObject other;
        bool flagged;
    } cases[] = {
        {"taking off on 09 toward it", Moving(Along27(4000, 0), 0.0, 90.0, 80.0), true},
        {"rolling out on 09 toward it, crabbed 20 degrees", Moving(Along27(2000, 40), 0.0, 110.0, 40.0), true},
        {"taking off on 27, the same way", Moving(Along27(500, 0), 0.0, 270.0, 80.0), false},
        {"parked on the 09 threshold", Moving(Along27(5064, 0), 0.0, 90.0, 0.0), false},
        {"passing over the field at 1,500 ft", Moving(Along27(2000, 0), 1500.0, 90.0, 125.0), false},
        {"on the downwind leg over the runway at 900 ft", Moving(Along27(2000, 100), 900.0, 95.0, 110.0), false},
        {"lifting off on 09 toward it", Moving(Along27(2500, 0), 40.0, 90.0, 90.0), true},
        {"beside the strip, 800 ft north", Moving(Along27(2000, 800), 0.0, 90.0, 40.0), false},
        {"climbing out on 09, already past it", Moving(Along27(-4000, 0), 600.0, 90.0, 110.0), false},
        {"on final for 09, 11,000 ft away", Moving(Along27(9000, 0), 700.0, 90.0, 110.0), false},
        {"on the crossing strip 04/22", Moving(DefaultField().FindEnd("04")->threshold, 0.0, 40.0, 60.0), false},
    };
    const std::optional<RunwayUse> own = RunwayUseOf(field, landing);
    ASSERT_TRUE(own.has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<RunwayUse> other = RunwayUseOf(field, c.other);
        const double apart = HorizontalDistanceFeet(landing.position, c.other.position);
        const bool flagged = other && IsOppositeTraffic(*own, *other, apart);
        EXPECT_EQ(flagged, c.flagged);
        if (other) {
            EXPECT_EQ(IsOppositeTraffic(*other, *own, apart), flagged);  // either way round
        }
    }
}

TEST(LandingClassesTest, TheSweepCountsEachClassApartAndListsTheRunwayProblems) {
    struct Case {
        std::optional<TouchdownPlace> place;
        std::optional<LandingOutcome> outcome;
        Landing landing;
        std::optional<double> opposite;
        bool outlier;
    } cases[] = {
        {TouchdownPlace::kRunway, LandingOutcome::kStoppedOnRunway, Landing::kField, std::nullopt, false},
        {TouchdownPlace::kRunway, LandingOutcome::kRunwayExcursion, Landing::kField, std::nullopt, true},
        {TouchdownPlace::kRunway, LandingOutcome::kRunwayExcursion, Landing::kOut, std::nullopt, true},
        {TouchdownPlace::kAirfield, LandingOutcome::kStoppedOnAirfield, Landing::kField, std::nullopt, false},
        {TouchdownPlace::kOutside, LandingOutcome::kLandedOut, Landing::kOut, std::nullopt, true},
        {TouchdownPlace::kRunway, LandingOutcome::kStoppedOnRunway, Landing::kField, 312.0, true},
    };
    std::vector<RunRow> rows;
    for (const Case& c : cases) {
        RunRow row;
        row.run = rows.size();
        row.touchdownOn = c.place;
        row.outcome = c.outcome;
        row.landing = c.landing;
        row.oppositeTrafficFeet = c.opposite;
        EXPECT_EQ(IsOutlier(row, 150.0), c.outlier) << row.run;
        rows.push_back(row);
    }
    SweepTally tally(0);
    for (const RunRow& row : rows) AddRow(tally, row, 150.0);
    SweepTally half(0), other(0);  // two shards merge to the same counts
    for (const RunRow& row : rows) AddRow(row.run < 3 ? half : other, row, 150.0);
    MergeTally(half, other);
    EXPECT_EQ(StatisticsOf(half, rows.size()).outcomes, StatisticsOf(tally, rows.size()).outcomes);
    const SweepStatistics s = StatisticsOf(tally, rows.size());
    EXPECT_EQ(s.touchdownsOn, (std::array<std::size_t, 3>{4, 1, 1}));
    EXPECT_EQ(s.outcomes, (std::array<std::size_t, 4>{2, 2, 1, 1}));
    EXPECT_EQ(s.oppositeTraffic, 1u);
    const std::vector<std::string> table = StatisticsTable(s, 150.0);
    const auto has = [&table](const std::string& text) {
        for (const std::string& line : table) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("on the runway 4, on the airfield beside it 1, outside the airfield 1"));
    EXPECT_TRUE(has("stopped on the runway 2, ran off the runway 2, stopped on the airfield 1, landed out 1"));
    EXPECT_TRUE(has("opposite-direction traffic"));
}

}  // namespace
}  // namespace simhost
