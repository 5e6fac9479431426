// Airports read from a few rows of FlightGear's apt.dat, checked by hand:
// Lanai's single runway 03/21 is 5,001 ft long and points 44° true (its
// ends' latitudes and longitudes give 1,101 m north and 1,059 m east);
// Kalaeloa's 04R has a displaced threshold of 110.03 m (361 ft).
#include <fstream>

#include <gtest/gtest.h>

#include "flightgear/apt_dat.h"

namespace simhost::flightgear {
namespace {

Airfield Read(const std::string& ident) {
    std::ifstream text(std::filesystem::path(FLIGHTGEAR_FIXTURE_DIR) / "apt_sample.dat");
    return ReadAptDatAirport(text, ident);
}

TEST(AptDat, ReadsAnAirportsRunwaysOntoThePlane) {
    const Airfield lanai = Read("PHNY");
    EXPECT_EQ(lanai.name, "LANAI");
    EXPECT_DOUBLE_EQ(lanai.Elevation(), 1308.0);
    ASSERT_TRUE(lanai.anchor.has_value());
    // One runway: the anchor is its middle.
    EXPECT_NEAR(lanai.anchor->latitudeDegrees, (20.78068827 + 20.79059573) / 2.0, 1e-9);
    EXPECT_NEAR(lanai.anchor->longitudeDegrees, (-156.95655547 + -156.94637537) / 2.0, 1e-9);
    ASSERT_EQ(lanai.runways.size(), 1U);
    const Runway& runway = lanai.runways[0];
    EXPECT_EQ(runway.name, "03/21");
    EXPECT_EQ(runway.kindCode, 4);  // asphalt
    EXPECT_EQ(runway.first.name, "03");
    EXPECT_NEAR(runway.first.headingDegrees, 44.0, 0.3);
    EXPECT_NEAR(runway.second.headingDegrees, runway.first.headingDegrees + 180.0, 1e-9);
    EXPECT_NEAR(HorizontalDistanceFeet(runway.first.threshold, runway.second.threshold), 5001.0, 15.0);
    // The ends lie either side of the middle, the 03 end to the south-west.
    EXPECT_LT(runway.first.threshold.first, 0.0);
    EXPECT_LT(runway.first.threshold.second, 0.0);
    EXPECT_NEAR(runway.first.threshold.first, -runway.second.threshold.first, 0.01);
}

TEST(AptDat, PutsTheReferencePointInTheMiddleOfTheFirstHardRunway) {
    // Kalaeloa's first runway, 04R/22L, is concrete: the field's middle.
    const Airfield kalaeloa = Read("PHJR");
    EXPECT_NEAR(kalaeloa.anchor->latitudeDegrees, (21.29936901 + 21.31255213) / 2.0, 1e-9);
    EXPECT_NEAR(kalaeloa.anchor->longitudeDegrees, (-158.08025033 + -158.06017622) / 2.0, 1e-9);
    const Runway& main = kalaeloa.runways[0];
    // The ends (less their displaced parts) lie either side of the origin,
    // on a line that passes it within a few inches (the latitude and
    // longitude halfway are not quite the plane's halfway point).
    const double heading = DegreesToRadians(main.first.headingDegrees);
    const LineOffset first = OffsetFromLine({0.0, 0.0, 0.0}, heading, main.first.threshold);
    EXPECT_NEAR(first.across, 0.0, 0.5);
    EXPECT_LT(first.along, 0.0);
}

TEST(AptDat, MovesADisplacedThresholdAlongTheRunway) {
    const Airfield kalaeloa = Read("PHJR");
    ASSERT_EQ(kalaeloa.runways.size(), 2U);  // the 1302 row is no runway
    const Runway& runway = kalaeloa.runways[0];
    EXPECT_EQ(runway.name, "04R/22L");
    // The whole runway less the displaced part between the thresholds (the
    // same runway alone, undisplaced, for its whole length).
    const Airfield undisplaced = [] {
        std::istringstream text(
            "1 20 1 0 PHJR KALAELOA\n100 60.96 1 0 1.00 0 3 0 04R 21.29936901 -158.08025033 0.00 47.85 2 9 0 0 "
            "22L 21.31255213 -158.06017622 0.00 49.99 2 0 0 0\n");
        return ReadAptDatAirport(text, "PHJR");
    }();
    const Runway& whole = undisplaced.runways[0];
    EXPECT_NEAR(HorizontalDistanceFeet(whole.first.threshold, whole.second.threshold) -
                    HorizontalDistanceFeet(runway.first.threshold, runway.second.threshold),
                110.03 / 0.3048, 0.01);
}

TEST(AptDat, GrassIsNotAHardRunway) { EXPECT_EQ(Read("XGRS").runways[0].kindCode, 1); }

TEST(AptDat, RefusesWhatItCannotUse) {
    for (const char* ident : {"KSFO", "XSEA", "XBAD", "XNOR", "XSHO"}) {
        EXPECT_THROW(Read(ident), AptDatError) << ident;
    }
    try {
        Read("XBAD");
    } catch (const AptDatError& error) {
        EXPECT_NE(std::string(error.what()).find("XBAD"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("5O.000000"), std::string::npos);
    }
    EXPECT_THROW(ReadAptDatAirport(std::filesystem::path("/nonexistent/apt.dat.gz"), "PHNY"), AptDatError);
}

}  // namespace
}  // namespace simhost::flightgear
