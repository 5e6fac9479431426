// One glider's whole life as the host records it: parked, towed, released
// into free flight, rolling out after its landing, stopped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tow_test.h"

namespace thermix::test {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using AerotowRecordedRunTest = TowTest;

std::vector<double> BrakeValues(const std::vector<RecordedCall>& calls) {
    std::vector<double> values;
    for (const HostMessage& message : MessagesIn(calls)) {
        EXPECT_EQ(FormatTag(message.messageCode), "'setd'");
        EXPECT_EQ(FormatTag(message.itemCode), "'abrk'");
        EXPECT_EQ(FormatTag(message.qualifierCode), "'unit'");
        values.push_back(message.value);
    }
    return values;
}

TEST_F(AerotowRecordedRunTest, GliderGoesFromParkedThroughTowAndFlightToItsStop) {
    SpawnGliders(1);
    std::vector<std::string> notices;
    std::vector<double> brakes;
    auto frame = [&]() {
        const std::vector<RecordedCall> calls = FrameCalls();
        const std::vector<std::string> frameNotices = NoticesIn(calls);
        notices.insert(notices.end(), frameNotices.begin(), frameNotices.end());
        const std::vector<double> frameBrakes = BrakeValues(calls);
        brakes.insert(brakes.end(), frameBrakes.begin(), frameBrakes.end());
        return CallsOnGlider(calls, 0);
    };

    for (int i = 0; i < 2; ++i) EXPECT_THAT(frame(), IsEmpty()) << "parked";

    FlyAirborne();
    PressAttach();
    EXPECT_THAT(frame(), IsEmpty()) << "attached, not yet moved";
    for (int i = 0; i < 3; ++i) {
        EXPECT_THAT(NamesOf(frame()),
                    ElementsAre("SetObjectIdentity", "SetObjectPosition", "SetObjectAttitude", "SetObjectSpeed"))
            << "towed";
    }
    PressRelease();
    EXPECT_THAT(frame(), IsEmpty()) << "released where the tow left it";
    EXPECT_THAT(notices, ElementsAre("GLIDER #0 ATTACHED", "GLIDER DETACHED"));
    EXPECT_THAT(brakes, ElementsAre(0.5, 0.5, 0.5, 0.5, 0.0));

    for (int i = 0; i < 5; ++i) {
        EXPECT_THAT(NamesOf(frame()), AllOf(Contains("SetObjectAttitude"), Not(Contains("SetObjectPosition"))))
            << "free flight: the pilot steers, the host moves the glider";
    }

    // On the ground from now on; each hold ends at once, so the next
    // decision comes as soon as the heading is reached.
    GliderObject(0).state.heightAboveGround = 0.0f;
    int flightFrames = 0;
    while (notices.size() == 2 && flightFrames < 2000) {
        Host().AdvanceTimeOfDay(61);
        frame();
        ++flightFrames;
    }
    ASSERT_GT(notices.size(), 2u) << "the glider never landed";

    int rollFrames = 1;
    while (notices.back() != "STOPPED ! 0.00" && rollFrames < 1000) {
        EXPECT_THAT(NamesOf(frame()), ElementsAre("SetObjectIdentity", "SetObjectAttitude", "SetObjectSpeed"))
            << "rolling";
        ++rollFrames;
    }
    // The glider lands at its cruise speed, 110 (the pilot sets it with every
    // steering step), and each roll frame divides the speed by 1.00625 (the
    // decay of glider 0): the first notice shows 110 / 1.00625 = 109.3168,
    // printed "109.32". After n frames the speed is 110 / 1.00625^n, below
    // 4.0 once 1.00625^n > 27.5, i.e. n > ln 27.5 / ln 1.00625 = 3.31419 /
    // 0.00623055 = 531.93: frame 532 reads below 4.0, sets 0 and stops.
    EXPECT_EQ(rollFrames, 532);
    EXPECT_EQ(notices.size(), 2u + 532u);
    EXPECT_EQ(notices[2], "STOPPED ! 109.32");
    for (std::size_t i = 2; i < notices.size(); ++i) EXPECT_EQ(notices[i].rfind("STOPPED ! ", 0), 0u) << i;

    for (int i = 0; i < 3; ++i) EXPECT_THAT(frame(), IsEmpty()) << "stopped";
    EXPECT_EQ(notices.size(), 2u + 532u);
    EXPECT_THAT(brakes, ElementsAre(0.5, 0.5, 0.5, 0.5, 0.0)) << "no brake message after the release";
}

}  // namespace
}  // namespace thermix::test
