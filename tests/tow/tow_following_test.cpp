// Holding the towed glider behind the user's aircraft: the tow point, the
// smoothed attitude that carries over from tow to tow, the gain switch near
// a half turn, the user's status and size factor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "named_case.h"
#include "tow_test.h"

namespace thermix::test {
namespace {

using named_case::PrintTo;
using ::testing::ElementsAre;

// Worked by hand for the user's heading 1.0 (kAirborneAttitude): the rope's
// end lies 20 size factors behind, -20 (cos 1, sin 1) = (-10.806046117,
// -16.829419696) per size factor, and 2.5 below the user.
constexpr double kBehindFirst = -10.806046117362796;
constexpr double kBehindSecond = -16.829419696157930;
// Each tow frame moves the glider's attitude 0.025 of the way to the user's,
// (0.1, 1.0, 0.2): after n frames from zero it is (1 - 0.975^n) of it.
constexpr Attitude kAfterOneFrame{0.0025, 0.025, 0.005};                               // 1 - 0.975 = 0.025
constexpr Attitude kAfterTwoFrames{0.0049375, 0.049375, 0.009875};                     // 0.049375
constexpr Attitude kAfterThreeFrames{0.0073140625, 0.073140625, 0.014628125};          // 0.073140625
constexpr Attitude kAfterFourFrames{0.0096312109375, 0.096312109375, 0.019262421875};  // 0.096312109375

void ExpectPosition(const WorldPosition& actual, const WorldPosition& expected) {
    EXPECT_NEAR(actual.first, expected.first, 1e-9);
    EXPECT_NEAR(actual.second, expected.second, 1e-9);
    EXPECT_NEAR(actual.altitude, expected.altitude, 1e-9);
}

void ExpectAttitude(const Attitude& actual, const Attitude& expected) {
    EXPECT_NEAR(actual.pitch, expected.pitch, 1e-12);
    EXPECT_NEAR(actual.heading, expected.heading, 1e-12);
    EXPECT_NEAR(actual.bank, expected.bank, 1e-12);
}

class AerotowFollowingTest : public TowTest {
protected:
    // Hooks glider 0 of `count`; the tow starts with the next frame.
    void AttachFirstGlider(int count = 1) {
        SpawnGliders(count);
        PressAttach();
        RunFrame();
    }

    // The frame's full push of glider `index`: its name, then the position
    // and attitude expected, then the speed 0.
    void ExpectFullPush(const std::vector<RecordedCall>& calls, int index, const WorldPosition& position,
                        const Attitude& attitude) {
        const std::vector<RecordedCall> pushed = CallsOnGlider(calls, index);
        ASSERT_THAT(NamesOf(pushed),
                    ElementsAre("SetObjectIdentity", "SetObjectPosition", "SetObjectAttitude", "SetObjectSpeed"));
        const std::string name = "\"GLD" + std::to_string(index + 1) + "\"";
        EXPECT_EQ(pushed[0].ToString(), "SetObjectIdentity(" + GliderRef(index) + ", " + name + ", " + name + ")");
        ExpectPosition(pushed[1].PositionAt(1), position);
        ExpectAttitude(pushed[2].AttitudeAt(1), attitude);
        EXPECT_EQ(pushed[3].ToString(), "SetObjectSpeed(" + GliderRef(index) + ", 0)");
    }
};

TEST_F(AerotowFollowingTest, FirstTowStartsFromZeroAndTheTowPointHasNoLag) {
    FlyAirborne();
    AttachFirstGlider();
    const Attitude expected[] = {kAfterOneFrame, kAfterTwoFrames, kAfterThreeFrames};
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        const WorldPosition user{kAirbornePosition.first + 30.0 * frame, kAirbornePosition.second - 10.0 * frame,
                                 kAirbornePosition.altitude + frame};
        ProgramUserVehicle(user, kAirborneAttitude, 0);
        const std::vector<RecordedCall> calls = FrameCalls();
        // (530, 590, 1501), (560, 580, 1502), (590, 570, 1503), one size factor.
        ExpectFullPush(calls, 0, {user.first + kBehindFirst, user.second + kBehindSecond, user.altitude - 2.5},
                       expected[frame - 1]);
        EXPECT_THAT(NamesOf(calls),
                    ElementsAre("GetUserVehicle", "GetObjectTypeName", "SendHostMessage", "GetSimTimeOfDay",
                                "GetUserVehicle", "GetObjectAttitude", "GetObjectPosition", "GetObjectStatus",
                                "WrapAngle", "SetObjectIdentity", "SetObjectPosition", "SetObjectAttitude",
                                "SetObjectSpeed"));
        if (frame == 1) {
            EXPECT_EQ(GliderObject(0).state.attitude.heading, 0.025);
        }
    }
}

TEST_F(AerotowFollowingTest, SecondTowStartsFromTheAttitudeTheFirstEndedIn) {
    FlyAirborne();
    AttachFirstGlider(2);
    RunFrames(4);
    ExpectAttitude(GliderObject(0).state.attitude, kAfterFourFrames);
    PressRelease();
    RunFrame();
    ASSERT_EQ(Host().Notices().back(), "GLIDER DETACHED");

    const Attitude secondUser{-0.05, 2.0, -0.3};
    ProgramUserVehicle(kAirbornePosition, secondUser, 0);
    PressAttach();
    RunFrame();
    ASSERT_EQ(Host().Notices().back(), "GLIDER #1 ATTACHED");
    RunFrame();
    // kAfterFourFrames + 0.025 (secondUser - kAfterFourFrames).
    ExpectAttitude(GliderObject(1).state.attitude, {0.0081404306640625, 0.143904306640625, 0.011280861328125});
}

// The rope's end moves with every change of the wrapped heading, back and
// forth, and with the sign of a zero heading: beside a user at -0.0 on the
// second axis, the sine's term (+0.0 or -0.0 times -20) decides the sign of
// the sum.
TEST_F(AerotowFollowingTest, TowPointFollowsEveryChangeOfTheWrappedHeading) {
    ProgramUserVehicle({500.0, -0.0, 1500.0}, kAirborneAttitude, 0);
    double wrapped = 0.0;
    Host().wrapAngle = [&wrapped](float) { return wrapped; };
    AttachFirstGlider();
    for (const double heading : {1.0, 1.0, 2.0, 1.0, 0.0, -0.0, 0.0, -0.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);  // -0 for -0.0
        wrapped = heading;
        RunFrame();
        const WorldPosition glider = GliderObject(0).state.position;
        EXPECT_NEAR(glider.first, 500.0 - 20.0 * std::cos(heading), 1e-9);
        EXPECT_NEAR(glider.second, -20.0 * std::sin(heading), 1e-9);
        if (heading == 0.0) {
            EXPECT_NE(std::signbit(glider.second), std::signbit(heading));
        }
    }
}

struct GainCase {
    const char* name;
    double userHeading;
    double gain;
    double gliderHeading;  // after the first tow frame, from zero
};

class AerotowGainTest : public AerotowFollowingTest, public ::testing::WithParamInterface<GainCase> {};

// 3.1 is held as a float: a user heading of the double 3.1 already lies
// beyond it.
TEST_P(AerotowGainTest, SwitchesToTheFullStepOnlyBeyondTheFloatLimit) {
    const Attitude user{0.3, GetParam().userHeading, -0.4};
    ProgramUserVehicle(kAirbornePosition, user, 0);
    AttachFirstGlider();
    RunFrame();
    const Attitude glider = GliderObject(0).state.attitude;
    if (GetParam().gain == 1.0) {
        EXPECT_EQ(FormatAttitude(glider), FormatAttitude(user)) << "the user's attitude at once";
    } else {
        ExpectAttitude(glider, {0.0075, GetParam().gliderHeading, -0.01});  // 0.025 of the user's
    }
}

constexpr double kFloatLimit = static_cast<double>(3.1f);

INSTANTIATE_TEST_SUITE_P(
    Headings, AerotowGainTest,
    // 0.025 * 3.0999999046325684 = 0.0774999976158142.
    ::testing::Values(GainCase{"Zero", 0.0, 0.025, 0.0}, GainCase{"AtTheLimit", kFloatLimit, 0.025, 0.0774999976158142},
                      GainCase{"JustBeyondTheLimit", std::nextafter(kFloatLimit, 4.0), 1.0, 0.0},
                      GainCase{"DoubleThreePointOne", 3.1, 1.0, 0.0},
                      GainCase{"AtTheNegativeLimit", -kFloatLimit, 0.025, -0.0774999976158142},
                      GainCase{"JustBeyondTheNegativeLimit", std::nextafter(-kFloatLimit, -4.0), 1.0, 0.0},
                      GainCase{"NearlyAFullTurn", 6.0, 1.0, 0.0}),
    CaseName());

struct StatusCase {
    const char* name;
    std::int32_t status;
    double altitude;  // nan: the tow point's
    bool tenthOfUserPitch;
    bool levelPitch;
};

class AerotowStatusTest : public AerotowFollowingTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(AerotowStatusTest, HoldsTheGliderAtTheFieldWhileTheUserReportsAStatus) {
    const StatusCase& status = GetParam();
    ProgramUserVehicle(kAirbornePosition, kAirborneAttitude, status.status);
    AttachFirstGlider();
    RunFrame();
    const ObjectState& glider = GliderObject(0).state;

    // The tow point behind (500, 600, 1500): (489.193953883, 583.170580304, 1497.5).
    EXPECT_NEAR(glider.position.first, 500.0 + kBehindFirst, 1e-9);
    EXPECT_NEAR(glider.position.second, 600.0 + kBehindSecond, 1e-9);
    EXPECT_EQ(glider.position.altitude, std::isnan(status.altitude) ? 1497.5 : status.altitude);
    const double pitch = status.levelPitch ? 0.0 : status.tenthOfUserPitch ? 0.01 : kAfterOneFrame.pitch;
    EXPECT_NEAR(glider.attitude.pitch, pitch, 1e-12);
    EXPECT_NEAR(glider.attitude.heading, kAfterOneFrame.heading, 1e-12);
    EXPECT_NEAR(glider.attitude.bank, kAfterOneFrame.bank, 1e-12);
}

constexpr double kTowPointAltitude = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Statuses, AerotowStatusTest,
                         ::testing::Values(StatusCase{"Airborne", 0, kTowPointAltitude, false, false},
                                           StatusCase{"Rolling", 1, TowTest::kFieldElevation + 0.75, true, false},
                                           StatusCase{"Resting", 2, TowTest::kFieldElevation + 0.25, false, true},
                                           StatusCase{"OtherPositive", 3, TowTest::kFieldElevation + 0.75, true, false},
                                           StatusCase{"Negative", -1, TowTest::kFieldElevation + 0.75, true, false}),
                         CaseName());

struct SizeFactorCase {
    float sizeFactor;
    double first;   // 500 + 20 size factors * -cos 1
    double second;  // 600 + 20 size factors * -sin 1
};

void PrintTo(const SizeFactorCase& value, std::ostream* out) { *out << value.sizeFactor; }

class AerotowSizeFactorTest : public AerotowFollowingTest, public ::testing::WithParamInterface<SizeFactorCase> {};

// The size factor is read when the fleet is built, not during the tow.
TEST_P(AerotowSizeFactorTest, RopeLengthIsTwentySizeFactorsFromTheFleetsConfiguration) {
    FlyAirborne();
    Host().user.sizeFactor = GetParam().sizeFactor;
    AttachFirstGlider();
    Host().user.sizeFactor = 7.0f;
    RunFrame();
    const WorldPosition glider = GliderObject(0).state.position;
    ExpectPosition(glider, {GetParam().first, GetParam().second, 1497.5});
    const double behind = std::hypot(glider.first - kAirbornePosition.first, glider.second - kAirbornePosition.second);
    EXPECT_NEAR(behind, 20.0 * static_cast<double>(GetParam().sizeFactor), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(SizeFactors, AerotowSizeFactorTest,
                         ::testing::Values(SizeFactorCase{0.0f, 500.0, 600.0},
                                           SizeFactorCase{1.0f, 489.193953882637204, 583.170580303842070},
                                           SizeFactorCase{2.5f, 472.984884706593010, 557.926450759605175}));

}  // namespace
}  // namespace thermix::test
