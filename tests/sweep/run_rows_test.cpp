#include "sweep/run_rows.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

namespace simhost {
namespace {

RunRow FullRow() {
    RunRow row;
    row.run = 12;
    row.calendarTime = 1700000012;
    row.varied = {12.5, 270};
    row.glider = "GLD2";
    row.model = "buddy_gglider2.boy";
    row.towSeconds = 304.25;
    row.releaseHeightFeet = 1997.5;
    row.freeFlightSeconds = 816.58;
    row.touchdownNorth = 0.002;
    row.touchdownEast = 22.741;
    row.aimDistanceFeet = 0.8;
    row.rollOutFeet = 459.1;
    row.landing = Landing::kOut;
    row.stopNorth = -1.289;
    row.stopEast = 18.394;
    row.closestGliderFeet = 1019.9;
    row.closestTowFeet = 407.5;
    row.touchdownOn = TouchdownPlace::kRunway;
    row.outcome = LandingOutcome::kRunwayExcursion;
    row.touchdownHeadingOffDegrees = -14.9;
    row.touchdownGroundSpeedKnots = 65.0;
    row.rollOutStraightFeet = 366.7;
    row.oppositeTrafficFeet = 311.8;
    row.oppositeTrafficWith = "the tow aircraft";
    return row;
}

TEST(RunRowsTest, ARowReadsBackAsItWasWritten) {
    RunRow sparse;  // a glider that was never towed: empty fields
    sparse.run = 3;
    sparse.calendarTime = 1700000003;
    sparse.varied = {0, 90};
    sparse.glider = "GLD1";
    sparse.model = "buddy_gglider1.boy";
    RunRow failed = sparse;
    failed.glider.clear();
    failed.model.clear();
    failed.landing = Landing::kError;
    for (const RunRow& row : {FullRow(), sparse, failed}) {
        const std::string text = RunRowText(row);
        SCOPED_TRACE(text);
        const RunRow back = ParseRunRow(text, 2);
        EXPECT_EQ(RunRowText(back), text);
        EXPECT_EQ(back.landing, row.landing);
        EXPECT_EQ(back.aimDistanceFeet, row.aimDistanceFeet);
        EXPECT_EQ(back.varied, row.varied);
        EXPECT_EQ(back.touchdownOn, row.touchdownOn);
        EXPECT_EQ(back.outcome, row.outcome);
        EXPECT_EQ(back.oppositeTrafficWith, row.oppositeTrafficWith);
    }
    EXPECT_EQ(RunRowText(FullRow()),
              "12,1700000012,12.5,270,GLD2,buddy_gglider2.boy,304.25,1997.5,816.58,0.002,22.741,0.8,459.1,out,"
              "-1.289,18.394,1019.9,407.5,runway,excursion,-14.9,65.0,366.7,311.8,the tow aircraft");
}

TEST(RunRowsTest, TheHeaderNamesEveryFieldWithTheVariedKeys) {
    const std::string header = RunRowHeader({"wind.speed_kt", "wind.from_deg"});
    EXPECT_EQ(header.rfind("run,calendar_time,wind.speed_kt,wind.from_deg,glider,model,", 0), 0u) << header;
    const std::string row = RunRowText(FullRow());
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), std::count(row.begin(), row.end(), ','));
}

TEST(RunRowsTest, NamesCannotShiftTheColumnsAndBadLinesAreRefused) {
    RunRow row = FullRow();
    row.model = "odd,name\"here";
    EXPECT_EQ(ParseRunRow(RunRowText(row), 2).model, "odd_name_here");
    EXPECT_THROW(ParseRunRow(RunRowText(FullRow()), 1), std::invalid_argument);  // a field too many
    std::string badLanding = RunRowText(FullRow());
    badLanding.replace(badLanding.find(",out,"), 5, ",lost,");
    EXPECT_THROW(ParseRunRow(badLanding, 2), std::invalid_argument);
    std::string badOutcome = RunRowText(FullRow());
    badOutcome.replace(badOutcome.find(",excursion,"), 11, ",crashed,");
    EXPECT_THROW(ParseRunRow(badOutcome, 2), std::invalid_argument);
    std::string badNumber = RunRowText(FullRow());
    badNumber.replace(badNumber.find("304.25"), 6, "3o4");
    EXPECT_THROW(ParseRunRow(badNumber, 2), std::invalid_argument);
}

}  // namespace
}  // namespace simhost
