#include <cstring>

#include <gtest/gtest.h>

#include "common/toml_reader.h"
#include "world/airfield_database.h"
#include "world/runway_records.h"

namespace simhost {
namespace {

template <class Value>
Value At(const void* record, std::size_t offset) {
    Value value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

TEST(RunwayRecordsTest, TheEmbeddedFieldsRunwaysInTheLayoutThePluginReads) {
    const AirfieldDatabase database;
    const Airfield* field = database.Find(kDefaultAirfieldIdent);
    ASSERT_NE(field, nullptr);
    const thermix::kit::RunwayRecordList list = RunwayRecordsOf(*field);
    ASSERT_EQ(list.Size(), 2u);

    const thermix::RunwayRecord* first = list.First();
    EXPECT_EQ(At<std::int32_t>(first, 0x14), 1);
    EXPECT_EQ(At<float>(first, 0x3C), 40.0f);
    EXPECT_EQ(At<float>(first, 0xB4), 220.0f);
    EXPECT_EQ(At<double>(first, 0x48), 8.42);
    EXPECT_EQ(At<double>(first, 0x50), -8.04);
    EXPECT_EQ(At<double>(first, 0x58), 420.0);

    const thermix::RunwayRecord* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(At<std::int32_t>(second, 0x14), 4);
    EXPECT_EQ(At<float>(second, 0x3C), 90.0f);
    EXPECT_EQ(At<double>(second, 0x50), -25.0);
    EXPECT_EQ(At<float>(second, 0xB4), 270.0f);
    EXPECT_EQ(At<double>(second, 0xC0 + 8), 25.0);
    EXPECT_EQ(At<double>(second, 0xC0 + 16), 420.0);

    // Every byte the plug-in does not read is zero.
    const auto* bytes = reinterpret_cast<const unsigned char*>(second);
    const std::pair<std::size_t, std::size_t> fields[] = {
        {0x14, 4}, {0x3C, 4},  {0x48, 24},
        {0xB4, 4}, {0xC0, 24}, {offsetof(thermix::RunwayRecord, next), sizeof(void*)}};
    for (std::size_t offset = 0; offset < sizeof(thermix::RunwayRecord); ++offset) {
        bool inField = false;
        for (const auto& [start, size] : fields) inField = inField || (offset >= start && offset < start + size);
        if (!inField) {
            ASSERT_EQ(bytes[offset], 0) << "byte " << offset;
        }
    }
}

TEST(AirfieldTest, RunwayStripsMakeTheAirfield) {
    const AirfieldDatabase database;
    const Airfield& field = *database.Find(kDefaultAirfieldIdent);
    const std::pair<WorldPosition, bool> cases[] = {
        {{0.0, 0.0, 0.0}, true},                                // the middle of 09/27
        {{200.0 / kFeetPerArcSecond, 0.0, 0.0}, true},          // 200 ft beside the centreline
        {{300.0 / kFeetPerArcSecond, 0.0, 0.0}, false},         // 300 ft beside it
        {{0.0, 25.0 + 250.0 / kFeetPerArcSecond, 0.0}, true},   // 250 ft past the 27 threshold
        {{0.0, 25.0 + 400.0 / kFeetPerArcSecond, 0.0}, false},  // 400 ft past it
        {{18.0, 0.0, 0.0}, true},                               // the middle of 04/22
    };
    for (const auto& [position, onField] : cases) {
        SCOPED_TRACE(testing::Message() << position.first << ", " << position.second);
        EXPECT_EQ(field.IsOnField(position), onField);
    }
    EXPECT_NE(field.FindEnd("27"), nullptr);
    EXPECT_EQ(field.FindEnd("18"), nullptr);
    const WorldPosition aim = field.NearestAimPoint({0.0, 20.0, 0.0});
    EXPECT_NEAR(aim.second, 25.0 - 228.0 / kFeetPerArcSecond, 1e-9);
}

TEST(AirfieldDatabaseTest, NearestAnswersOnlyWithinRange) {
    const AirfieldDatabase database;
    const double tenMiles = 10.0 * kFeetPerNauticalMile;
    EXPECT_NE(database.Nearest({500.0, 0.0, 0.0}, tenMiles), nullptr);  // 8.3 nm away
    EXPECT_EQ(database.Nearest({700.0, 0.0, 0.0}, tenMiles), nullptr);  // 11.7 nm away
}

TEST(AirfieldDatabaseTest, AnchorsAreOptionalAndTheEmbeddedFieldHasOne) {
    AirfieldDatabase database;
    database.LoadText(
        "[[airfield]]\nident = \"A\"\nnorth = 0\neast = 0\nelevation_ft = 1\n"
        "latitude_deg = -33.5\nlongitude_deg = -70.25\n"
        "[[airfield]]\nident = \"B\"\nnorth = 0\neast = 0\nelevation_ft = 1\n",
        "db.toml");
    ASSERT_TRUE(database.Find("A")->anchor);
    EXPECT_EQ(database.Find("A")->anchor->latitudeDegrees, -33.5);
    EXPECT_EQ(database.Find("A")->anchor->longitudeDegrees, -70.25);
    EXPECT_FALSE(database.Find("B")->anchor);
    ASSERT_TRUE(database.Find(kDefaultAirfieldIdent)->anchor);
}

TEST(AirfieldDatabaseTest, ABadDatabaseIsRefusedWithTheLine) {
    AirfieldDatabase database;
    const std::pair<const char*, const char*> cases[] = {
        {"[[airfield]]\nident = \"THMX\"\nnorth = 0\neast = 0\nelevation_ft = 1\n",
         "db.toml:1: airfield 'THMX' is already known"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\n", "db.toml:1: airfield: missing 'elevation_ft'"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = \"far\"\nelevation_ft = 1\n",
         "db.toml:4: airfield: 'east' must be a number"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\n[[airfield.runway]]\nname = \"1\"\nkind = 4\n"
         "first = { end = \"01\", heading_deg = 10, north = 0 }\nsecond = { end = \"19\", heading_deg = 190, north = 1, east = 0 }\n",
         "db.toml:9: airfield.runway.first: missing 'east'"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = nan\n",
         "db.toml:5: airfield: 'elevation_ft' must be -1500 to 30000 ft (not nan)"},
        {"[[airfield]]\nident = \"X\"\nnorth = 1e300\neast = 0\nelevation_ft = 1\n",
         "db.toml:3: airfield: 'north' must be -100000 to 100000 arc-seconds (not 1e+300)"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\nstrip_half_width_ft = -inf\n",
         "db.toml:6: airfield: 'strip_half_width_ft' must be more than 0 and at most 5000 ft (not -inf)"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\n[[airfield.runway]]\nname = \"1\"\n"
         "kind = 4294967300\nfirst = { end = \"01\", heading_deg = nan, north = 0, east = 0 }\n"
         "second = { end = \"19\", heading_deg = 190, north = inf, east = 0 }\n",
         "db.toml:8: airfield.runway: 'kind' must be 0 to 99 (not 4294967300)\n"
         "db.toml:9: airfield.runway.first: 'heading_deg' must be 0 to 360 degrees (not nan)\n"
         "db.toml:10: airfield.runway.second: 'north' must be -100000 to 100000 arc-seconds (not inf)"},
        // An anchor on the Earth takes both its coordinates, each in range.
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\nlatitude_deg = 48.0\n",
         "db.toml:1: airfield: 'longitude_deg' is missing (the anchor takes both)"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\nlatitude_deg = 91.0\nlongitude_deg = 2\n",
         "db.toml:6: airfield: 'latitude_deg' must be -90 to 90 degrees (not 91)"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\nlatitude_deg = 1\nlongitude_deg = -180.5\n",
         "db.toml:7: airfield: 'longitude_deg' must be -180 to 180 degrees (not -180.5)"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\nlatitude_deg = nan\nlongitude_deg = 0\n",
         "db.toml:6: airfield: 'latitude_deg' must be -90 to 90 degrees (not nan)"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 9223372036854775807\n",
         "db.toml:5: airfield: 'elevation_ft' must be -1500 to 30000 ft (not 9223372036854775807)"},
        // Every airfield, runway and runway end is found by its name, so each
        // name is given once (and is not empty).
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\n"
         "[[airfield]]\nident = \"X\"\nnorth = 10\neast = 0\nelevation_ft = 1\n",
         "db.toml:7: airfield \"X\" is named twice (first on line 2)"},
        {"[[airfield]]\nident = \"\"\nnorth = 0\neast = 0\nelevation_ft = 1\n",
         "db.toml:2: airfield: 'ident' must not be empty"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\n[[airfield.runway]]\nname = \"1\"\nkind = 4\n"
         "first = { end = \"01\", heading_deg = 10, north = 0, east = 0 }\nsecond = { end = \"01\", heading_deg = 190, north = 1, east = 0 }\n",
         "db.toml:10: airfield.runway.second: runway end \"01\" is named twice (first on line 9)"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\n[[airfield.runway]]\nname = \"1\"\nkind = 4\n"
         "first = { end = \"01\", heading_deg = 10, north = 0, east = 0 }\nsecond = { end = \"19\", heading_deg = 190, north = 1, east = 0 }\n"
         "[[airfield.runway]]\nname = \"1\"\nkind = 4\n"
         "first = { end = \"19\", heading_deg = 10, north = 0, east = 0 }\nsecond = { end = \"02\", heading_deg = 190, north = 1, east = 0 }\n",
         "db.toml:12: airfield.runway: runway \"1\" is named twice (first on line 7)\n"
         "db.toml:14: airfield.runway.first: runway end \"19\" is named twice (first on line 10)"},
        {"[[airfield]]\nident = \"X\"\nnorth = 0\neast = 0\nelevation_ft = 1\n[[airfield.runway]]\nname = \"1\"\nkind = 4\n"
         "first = { end = \"\", heading_deg = 10, north = 0, east = 0 }\nsecond = { end = \"19\", heading_deg = 190, north = 1, east = 0 }\n",
         "db.toml:9: airfield.runway.first: 'end' must not be empty"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            database.LoadText(text, "db.toml");
            ADD_FAILURE() << "accepted";
        } catch (const DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(database.All().size(), 1u);
}

}  // namespace
}  // namespace simhost
