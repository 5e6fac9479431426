// Holding the towed glider behind the user's aircraft: the tow point, the
// smoothed attitude that carries over from tow to tow, the gain switch near
// a half turn, the user's status and size factor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "tow_test.h"

namespace thermix::test {
namespace {

using ::testing::ElementsAre;

constexpr double kGain = 0.025;
constexpr float kRopeFactor = -20.0f;

// 20 size factors behind the user's aircraft along its heading as the host
// wraps it, 2.5 below.
WorldPosition TowPointBehind(const WorldPosition& user, double userHeading, float sizeFactor) {
    const double distance = static_cast<double>(kRopeFactor * sizeFactor);
    const double heading = WrapToFullTurn(static_cast<float>(userHeading));
    return {user.first + std::cos(heading) * distance, user.second + std::sin(heading) * distance,
            user.altitude - 2.5};
}

Attitude Smoothed(const Attitude& from, const Attitude& toward, double gain) {
    return {from.pitch + gain * (toward.pitch - from.pitch), from.heading + gain * (toward.heading - from.heading),
            from.bank + gain * (toward.bank - from.bank)};
}

class AerotowFollowingTest : public TowTest {
protected:
    // Hooks glider 0 of `count`; the tow starts with the next frame.
    void AttachFirstGlider(int count = 1) {
        SpawnGliders(count);
        PressAttach();
        RunFrame();
    }

    std::vector<std::string> FullPushTexts(int index, const WorldPosition& position, const Attitude& attitude) {
        const std::string ref = GliderRef(index);
        const std::string name = "\"GLD" + std::to_string(index + 1) + "\"";
        return {"SetObjectIdentity(" + ref + ", " + name + ", " + name + ")",
                "SetObjectPosition(" + ref + ", " + FormatPosition(position) + ")",
                "SetObjectAttitude(" + ref + ", " + FormatAttitude(attitude) + ")",
                "SetObjectSpeed(" + ref + ", 0)"};
    }
};

TEST_F(AerotowFollowingTest, FirstTowStartsFromZeroAndTheTowPointHasNoLag) {
    FlyAirborne();
    AttachFirstGlider();
    Attitude expected{};
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        const WorldPosition user{kAirbornePosition.first + 30.0 * frame, kAirbornePosition.second - 10.0 * frame,
                                 kAirbornePosition.altitude + frame};
        ProgramUserVehicle(user, kAirborneAttitude, 0);
        expected = Smoothed(expected, kAirborneAttitude, kGain);
        const std::vector<RecordedCall> calls = FrameCalls();
        EXPECT_THAT(TextsOf(CallsOnGlider(calls, 0)),
                    ::testing::ElementsAreArray(
                        FullPushTexts(0, TowPointBehind(user, kAirborneAttitude.heading, 1.0f), expected)));
        EXPECT_THAT(NamesOf(calls),
                    ElementsAre("GetUserVehicle", "GetObjectTypeName", "SendHostMessage", "GetSimTimeOfDay",
                                "GetUserVehicle", "GetObjectAttitude", "GetObjectPosition", "GetObjectStatus",
                                "WrapAngle", "SetObjectIdentity", "SetObjectPosition", "SetObjectAttitude",
                                "SetObjectSpeed"));
        if (frame == 1) {
            EXPECT_EQ(GliderObject(0).state.attitude.heading, kGain * kAirborneAttitude.heading);
        }
    }
}

TEST_F(AerotowFollowingTest, SecondTowStartsFromTheAttitudeTheFirstEndedIn) {
    FlyAirborne();
    AttachFirstGlider(2);
    RunFrames(4);
    const Attitude firstTowEnd = GliderObject(0).state.attitude;
    PressRelease();
    RunFrame();
    ASSERT_EQ(Host().Notices().back(), "GLIDER DETACHED");

    const Attitude secondUser{-0.05, 2.0, -0.3};
    ProgramUserVehicle(kAirbornePosition, secondUser, 0);
    PressAttach();
    RunFrame();
    ASSERT_EQ(Host().Notices().back(), "GLIDER #1 ATTACHED");
    RunFrame();
    EXPECT_EQ(FormatAttitude(GliderObject(1).state.attitude),
              FormatAttitude(Smoothed(firstTowEnd, secondUser, kGain)));
}

struct GainCase {
    const char* name;
    double userHeading;
    double gain;
};

void PrintTo(const GainCase& value, std::ostream* out) { *out << value.name; }

class AerotowGainTest : public AerotowFollowingTest, public ::testing::WithParamInterface<GainCase> {};

// 3.1 is held as a float: a user heading of the double 3.1 already lies
// beyond it.
TEST_P(AerotowGainTest, SwitchesToTheFullStepOnlyBeyondTheFloatLimit) {
    const Attitude user{0.3, GetParam().userHeading, -0.4};
    ProgramUserVehicle(kAirbornePosition, user, 0);
    AttachFirstGlider();
    RunFrame();
    const Attitude glider = GliderObject(0).state.attitude;
    EXPECT_EQ(FormatAttitude(glider), FormatAttitude(Smoothed({}, user, GetParam().gain)));
    if (GetParam().gain == 1.0) {
        EXPECT_EQ(FormatAttitude(glider), FormatAttitude(user)) << "the user's attitude at once";
    }
}

constexpr double kFloatLimit = static_cast<double>(3.1f);

INSTANTIATE_TEST_SUITE_P(
    Headings, AerotowGainTest,
    ::testing::Values(GainCase{"Zero", 0.0, kGain}, GainCase{"AtTheLimit", kFloatLimit, kGain},
                      GainCase{"JustBeyondTheLimit", std::nextafter(kFloatLimit, 4.0), 1.0},
                      GainCase{"DoubleThreePointOne", 3.1, 1.0}, GainCase{"AtTheNegativeLimit", -kFloatLimit, kGain},
                      GainCase{"JustBeyondTheNegativeLimit", std::nextafter(-kFloatLimit, -4.0), 1.0},
                      GainCase{"NearlyAFullTurn", 6.0, 1.0}),
    [](const ::testing::TestParamInfo<GainCase>& info) { return std::string(info.param.name); });

struct StatusCase {
    const char* name;
    std::int32_t status;
    double altitude;  // nan: the tow point's
    bool tenthOfUserPitch;
    bool levelPitch;
};

void PrintTo(const StatusCase& value, std::ostream* out) { *out << value.name; }

class AerotowStatusTest : public AerotowFollowingTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(AerotowStatusTest, HoldsTheGliderAtTheFieldWhileTheUserReportsAStatus) {
    const StatusCase& status = GetParam();
    ProgramUserVehicle(kAirbornePosition, kAirborneAttitude, status.status);
    AttachFirstGlider();
    RunFrame();
    const ObjectState& glider = GliderObject(0).state;
    const WorldPosition towPoint = TowPointBehind(kAirbornePosition, kAirborneAttitude.heading, 1.0f);
    const Attitude smoothed = Smoothed({}, kAirborneAttitude, kGain);

    EXPECT_EQ(glider.position.first, towPoint.first);
    EXPECT_EQ(glider.position.second, towPoint.second);
    EXPECT_EQ(glider.position.altitude, std::isnan(status.altitude) ? towPoint.altitude : status.altitude);
    const double pitch = status.levelPitch         ? 0.0
                         : status.tenthOfUserPitch ? kAirborneAttitude.pitch / 10.0
                                                   : smoothed.pitch;
    EXPECT_EQ(glider.attitude.pitch, pitch);
    EXPECT_EQ(glider.attitude.heading, smoothed.heading);
    EXPECT_EQ(glider.attitude.bank, smoothed.bank);
}

constexpr double kTowPointAltitude = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Statuses, AerotowStatusTest,
    ::testing::Values(StatusCase{"Airborne", 0, kTowPointAltitude, false, false},
                      StatusCase{"Rolling", 1, TowTest::kFieldElevation + 0.75, true, false},
                      StatusCase{"Resting", 2, TowTest::kFieldElevation + 0.25, false, true},
                      StatusCase{"OtherPositive", 3, TowTest::kFieldElevation + 0.75, true, false},
                      StatusCase{"Negative", -1, TowTest::kFieldElevation + 0.75, true, false}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

class AerotowSizeFactorTest : public AerotowFollowingTest, public ::testing::WithParamInterface<float> {};

// The size factor is read when the fleet is built, not during the tow.
TEST_P(AerotowSizeFactorTest, RopeLengthIsTwentySizeFactorsFromTheFleetsConfiguration) {
    FlyAirborne();
    Host().user.sizeFactor = GetParam();
    AttachFirstGlider();
    Host().user.sizeFactor = 7.0f;
    RunFrame();
    const WorldPosition glider = GliderObject(0).state.position;
    const WorldPosition expected = TowPointBehind(kAirbornePosition, kAirborneAttitude.heading, GetParam());
    EXPECT_EQ(FormatPosition(glider), FormatPosition(expected));
    const double behind = std::hypot(glider.first - kAirbornePosition.first, glider.second - kAirbornePosition.second);
    EXPECT_NEAR(behind, 20.0 * static_cast<double>(GetParam()), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(SizeFactors, AerotowSizeFactorTest, ::testing::Values(0.0f, 1.0f, 2.5f));

}  // namespace
}  // namespace thermix::test
