// A landed glider's roll through the loaded library: from the cruise speed
// of 110.0 to its stop, whatever the frame step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "tow_test.h"

namespace thermix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kHalfDegree = std::numbers::pi / 360.0;
constexpr double kRestBank = 6.5 * std::numbers::pi / 180.0;

std::string StoppedNotice(float speed) {
    char text[64];
    std::snprintf(text, sizeof text, "STOPPED ! %.2f", static_cast<double>(speed));
    return text;
}

class AerotowRollOutTest : public TowTest, public ::testing::WithParamInterface<float> {
protected:
    // Launches glider 0 and lets its first decision read the ground: it
    // touches down at its cruise speed.
    void TouchDown() {
        SpawnGliders(1);
        FlyAirborne();
        LaunchNextGlider();
        GliderObject(0).state.heightAboveGround = 0.0f;
        const std::vector<RecordedCall> decision = FrameCalls();
        ASSERT_THAT(NamesOf(CallsOnGlider(decision, 0)), ::testing::Contains("GetObjectHeightAboveGround"));
        ASSERT_EQ(GliderObject(0).state.speed, 110.0f);
    }
};

TEST_P(AerotowRollOutTest, FromCruiseSpeedStopsInItsFiveHundredThirtySecondFrame) {
    TouchDown();
    const double landingBank = GliderObject(0).state.attitude.bank;
    const std::string ref = GliderRef(0);

    float speed = 110.0f;
    float swing = 1.0f;
    int frames = 0;
    bool stopped = false;
    while (!stopped && frames < 1000) {
        SCOPED_TRACE(frames);
        speed = static_cast<float>(static_cast<double>(speed) / 1.00625);
        const double heading = static_cast<double>(swing) * kHalfDegree + kRunwayHeading;
        swing += 0.25f;
        stopped = speed < 4.0f;
        if (stopped) speed = 0.0f;
        const Attitude attitude{0.0, heading, stopped ? kRestBank : landingBank};

        const std::vector<RecordedCall> calls = FrameCalls(GetParam());
        ++frames;
        ASSERT_THAT(TextsOf(calls),
                    ElementsAre("GetSimTimeOfDay()", "SetObjectIdentity(" + ref + ", \"GLD1\", \"GLD1\")",
                                "SetObjectAttitude(" + ref + ", " + FormatAttitude(attitude) + ")",
                                "SetObjectSpeed(" + ref + ", " + FormatFloat(speed) + ")",
                                "DrawNoticeText(\"" + StoppedNotice(speed) + "\", 10)"));
        if (frames == 1) {
            EXPECT_NEAR(GliderObject(0).state.attitude.heading - kRunwayHeading, kHalfDegree, 1e-15)
                << "half a degree off at once";
        }
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(frames, 532);
    EXPECT_EQ(Host().Notices().back(), "STOPPED ! 0.00");

    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_THAT(TextsOf(FrameCalls(GetParam())), ElementsAre("GetSimTimeOfDay()")) << "a stopped glider rests";
    }
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, AerotowRollOutTest, ::testing::Values(LoadedPluginTest::kFrameStep, 0.0f, -1.0f));

}  // namespace
}  // namespace thermix::test
