// The roster, its records and the pilot records, seen from inside: what the
// host cannot show (record defaults, the arrays, allocation failures, the
// derived airfield points, the array's release at unload).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "expected_draws.h"
#include "named_case.h"
#include "pilot/pilot_record.h"

namespace thermix::fleet_test {
namespace {

using test::named_case::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string GliderName(std::int32_t index) { return "GLD" + std::to_string(index + 1); }

// A record's name as a text, or a marker when its 8 bytes hold no terminator.
std::string NameOf(const GliderRecord& glider) {
    const void* end = std::memchr(glider.name, '\0', sizeof glider.name);
    if (end == nullptr) return "<unterminated>";
    return std::string(glider.name, static_cast<const char*>(end));
}

class FleetRosterTest : public FleetCoreTest {};

TEST_F(FleetRosterTest, FreshRecordsHaveTheirDefaults) {
    GliderRoster::requestedCount = 3;
    GliderRoster::ResizeRoster();

    ASSERT_NE(GliderRoster::gliders, nullptr);
    ASSERT_EQ(GliderRoster::gliderCount, 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(GliderName(i));
        const GliderRecord& glider = GliderRoster::gliders[i];
        EXPECT_EQ(glider.pushPending, 0);
        EXPECT_EQ(glider.released, 0);
        EXPECT_EQ(glider.onFinal, 0);
        EXPECT_EQ(NameOf(glider), GliderName(i));
        EXPECT_EQ(glider.glidePitch, 0.015f);
        EXPECT_EQ(glider.cruiseSpeed, 110.0f);
        EXPECT_EQ(glider.speed, 0.0f);
        EXPECT_EQ(test::FormatPosition(glider.position), test::FormatPosition({}));
        EXPECT_EQ(test::FormatAttitude(glider.attitude), test::FormatAttitude({}));
        EXPECT_EQ(glider.hostObject, nullptr);
        EXPECT_EQ(glider.objectRef, nullptr);
        EXPECT_EQ(glider.manoeuvreHeading, 0.0);
        EXPECT_EQ(glider.manoeuvreDuration, 0.0f);
        EXPECT_EQ(glider.manoeuvreSide, 0);
    }
    EXPECT_THAT(Host().CallTexts(), IsEmpty());
}

// Each model number names its model file; a number the draw cannot give
// (outside 1 to 3) falls back to the first file.
TEST_F(FleetRosterTest, EachModelNumberNamesItsFileAndOthersTheFirst) {
    const struct {
        std::int32_t modelNumber;
        const char* file;
    } cases[] = {{1, "buddy_gglider1.boy"}, {2, "buddy_gglider2.boy"}, {3, "buddy_gglider3.boy"},
                 {0, "buddy_gglider1.boy"}, {4, "buddy_gglider1.boy"}, {-1, "buddy_gglider1.boy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modelNumber);
        Host().ClearCalls();
        const std::int32_t modelNumbers[3] = {0, c.modelNumber, 0};
        GliderRecord glider{};

        glider.CreateHostObject(modelNumbers, 1);

        const std::vector<std::string> created = Host().CallTexts("CreateSimObject");
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0],
                  "CreateSimObject(\"" + std::string(c.file) + "\", " + std::to_string(kReferenceNumber) + ")");
        glider.DestroyHostObject();
    }
}

// Names are written with a bound: past four digits the number is cut, and
// the eighth byte always stays the terminator.
TEST_F(FleetRosterTest, NamesStayWithinTheirEightBytesForAnyCount) {
    director.Configure(65535);

    ASSERT_EQ(GliderRoster::gliderCount, 65535);
    const struct {
        std::int32_t index;
        const char* name;
    } samples[] = {{0, "GLD1"}, {8, "GLD9"}, {9998, "GLD9999"}, {9999, "GLD1000"}, {65534, "GLD6553"}};
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.index);
        EXPECT_EQ(NameOf(GliderRoster::gliders[sample.index]), sample.name);
    }
    for (std::int32_t i = 0; i < GliderRoster::gliderCount; ++i) {
        const GliderRecord& glider = GliderRoster::gliders[i];
        ASSERT_EQ(glider.name[GliderRecord::kNameSize - 1], '\0') << "record " << i;
        ASSERT_EQ(NameOf(glider), GliderName(i).substr(0, 7)) << "record " << i;
        ASSERT_EQ(glider.glidePitch, 0.015f) << "record " << i;
    }
    // Only the three modelled gliders reach the host.
    EXPECT_THAT(Host().CallTexts("SetObjectName"),
                ElementsAre("SetObjectName(sim1, \"GLD1\")", "SetObjectName(sim2, \"GLD2\")",
                            "SetObjectName(sim3, \"GLD3\")"));
}

TEST_F(FleetRosterTest, AFourthGliderGetsAPoseButNoHostObject) {
    director.Configure(4);

    const RebuildDraws draws = ExpectedRebuildDraws(static_cast<unsigned>(kCalendarTime), 4);
    EXPECT_EQ(Host().CallCount("CreateSimObject"), 3u);
    EXPECT_EQ(Host().CallCount("SetObjectName"), 3u);
    ASSERT_EQ(GliderRoster::gliderCount, 4);
    const GliderRecord& fourth = GliderRoster::gliders[3];
    EXPECT_EQ(NameOf(fourth), "GLD4");
    EXPECT_EQ(fourth.hostObject, nullptr);
    EXPECT_EQ(fourth.objectRef, nullptr);
    EXPECT_EQ(test::FormatPosition(fourth.position),
              test::FormatPosition({-3.0 * std::cos(5.0), -3.0 * std::sin(5.0), 0.0}));
    const double bank = 5.0 * std::numbers::pi / 180.0;
    EXPECT_EQ(test::FormatAttitude(fourth.attitude),
              test::FormatAttitude({0.0, 5.0, draws.bankPositive[3] ? bank : -bank}));
    ASSERT_NE(director.pilots, nullptr);
    EXPECT_EQ(director.pilots[3].objectRef, nullptr);
}

TEST_F(FleetRosterTest, PilotsAreRebuiltWithTheirDefaultsAndTheirGlidersReferences) {
    const RebuildDraws draws = ExpectedRebuildDraws(static_cast<unsigned>(kCalendarTime), 3);
    Host().FailCreationOf(ModelFileOf(draws.models[1]));

    director.Configure(3);

    ASSERT_NE(director.pilots, nullptr);
    const HostRef* expectedRefs[] = {Host().SimObjectNumber(1).Ref(), nullptr, Host().SimObjectNumber(2).Ref()};
    for (std::int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(GliderName(i));
        const PilotRecord& pilot = director.pilots[i];
        EXPECT_EQ(pilot.turnSide, 0);
        EXPECT_EQ(pilot.index, i);
        EXPECT_EQ(pilot.heightAboveGround, 10000.0f);
        EXPECT_EQ(pilot.headingReached, 0);
        EXPECT_EQ(pilot.needsDecision, 1);
        EXPECT_EQ(pilot.holding, 0);
        EXPECT_EQ(pilot.mayTurn, 1);
        EXPECT_EQ(pilot.rolling, 1);
        EXPECT_EQ(pilot.swing, 1.0f);
        EXPECT_EQ(pilot.holdStart, 0);
        EXPECT_EQ(pilot.targetHeading, 0.0);
        EXPECT_EQ(pilot.objectRef, expectedRefs[i]);
        EXPECT_EQ(pilot.objectRef, GliderRoster::gliders[i].objectRef);
    }

    // A change to zero frees the old pilots.
    heap_spy::WatchFree(director.pilots);
    const PilotRecord* old = director.pilots;
    director.Configure(0);
    EXPECT_TRUE(heap_spy::Freed(old));
    EXPECT_EQ(GliderRoster::gliders, nullptr);
    EXPECT_EQ(GliderRoster::gliderCount, 0);
}

// A glider array the heap cannot give leaves an empty roster, and the fleet
// goes on from there.
struct FailedRosterCase {
    const char* name;
    std::uint16_t before;
};

class FleetFailedRosterTest : public FleetCoreTest, public ::testing::WithParamInterface<FailedRosterCase> {};

TEST_P(FleetFailedRosterTest, AFailedRosterAllocationLeavesAnEmptyRoster) {
    director.Configure(GetParam().before);
    Host().ClearCalls();

    heap_spy::FailNextAllocationOf(3 * sizeof(GliderRecord));
    director.Configure(3);

    EXPECT_EQ(GliderRoster::gliders, nullptr);
    EXPECT_EQ(GliderRoster::gliderCount, 0);
    EXPECT_EQ(Host().CallCount("DestroySimObject"), GetParam().before);
    EXPECT_EQ(Host().CallCount("CreateSimObject"), 0u);
    EXPECT_EQ(Host().CallCount("SetObjectName"), 0u);

    Host().ClearCalls();
    director.UpdateGliders(1, 0.05f);
    EXPECT_THAT(Host().CallTexts(), IsEmpty());

    director.Configure(0);
    director.Configure(2);
    EXPECT_EQ(GliderRoster::gliderCount, 2);
    EXPECT_EQ(Host().CallCount("CreateSimObject"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Rosters, FleetFailedRosterTest,
                         ::testing::Values(FailedRosterCase{"FromNone", 0}, FailedRosterCase{"FromTwoGliders", 2}),
                         test::CaseName());

TEST_F(FleetRosterTest, AFailedPilotAllocationLeavesNoPilotsAndReleasedGlidersAlone) {
    heap_spy::FailNextAllocationOf(2 * sizeof(PilotRecord));
    director.Configure(2);

    EXPECT_EQ(director.pilots, nullptr);
    ASSERT_EQ(GliderRoster::gliderCount, 2);
    GliderRoster::gliders[0].released = 1;
    GliderRoster::gliders[1].released = 1;
    Host().ClearCalls();

    director.UpdateGliders(0, 0.05f);

    EXPECT_THAT(Host().CallTexts(), ElementsAre("GetSimTimeOfDay()", "GetSimTimeOfDay()"));
}

// At unload the director's destruction returns both arrays to the heap and
// calls no host service; the host objects stay with the host.
TEST_F(FleetRosterTest, DestroyingTheDirectorFreesBothArraysWithoutCallingTheHost) {
    std::optional<TowDirector> unloading;
    unloading.emplace();
    unloading->Configure(3);
    ASSERT_NE(GliderRoster::gliders, nullptr);
    ASSERT_NE(unloading->pilots, nullptr);
    heap_spy::WatchFree(GliderRoster::gliders);
    heap_spy::WatchFree(unloading->pilots);
    const GliderRecord* gliders = GliderRoster::gliders;
    const PilotRecord* pilots = unloading->pilots;
    Host().ClearCalls();

    unloading.reset();

    EXPECT_TRUE(heap_spy::Freed(gliders));
    EXPECT_TRUE(heap_spy::Freed(pilots));
    EXPECT_EQ(GliderRoster::gliders, nullptr);
    EXPECT_THAT(Host().CallTexts(), IsEmpty());
    EXPECT_EQ(Host().LiveSimObjects().size(), 3u);
}

struct TimeOfDayCase {
    TimeOfDayRecord time;
    std::int32_t seconds;
};

class FleetTimeOfDayTest : public FleetCoreTest, public ::testing::WithParamInterface<TimeOfDayCase> {};

TEST_P(FleetTimeOfDayTest, CountsTheSecondsSinceMidnight) {
    Host().timeOfDay = GetParam().time;
    EXPECT_EQ(GliderRoster::TimeOfDaySeconds(), GetParam().seconds);
    EXPECT_THAT(Host().CallTexts(), ElementsAre("GetSimTimeOfDay()"));
}

INSTANTIATE_TEST_SUITE_P(Times, FleetTimeOfDayTest,
                         ::testing::Values(TimeOfDayCase{{13, 5, 9, 77}, 13 * 3600 + 5 * 60 + 9},
                                           TimeOfDayCase{{0, 0, 0, 0}, 0}, TimeOfDayCase{{23, 59, 59, -1}, 86399}));

}  // namespace
}  // namespace thermix::fleet_test
