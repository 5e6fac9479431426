// The frame hook: its three steps, the attach of the lowest waiting glider,
// the release test, the frame step as a gate, and the tow hook across a
// rebuild of the fleet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "named_case.h"
#include "tow_test.h"

namespace thermix::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using AerotowFrameDriverTest = TowTest;
using named_case::PrintTo;

// A missing name gives -1, below every real index, so an EXPECT_GT with the missing call on its
// left side fails.
std::ptrdiff_t FirstIndexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : found - names.begin();
}

std::ptrdiff_t LastIndexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.rbegin(), names.rend(), name);
    // A reverse iterator's distance to rend() is one more than its index from the front: in {a, b,
    // a} the last a is 3 away, which gives index 2.
    return found == names.rend() ? -1 : names.rend() - found - 1;
}

// Selection and attach command are both set before any frame has run with them, so a single frame
// has to do all three steps and their order shows in one list of calls.
TEST_F(AerotowFrameDriverTest, SendsTheBrakeThenRebuildsTheFleetThenRunsTheGliders) {
    SelectGliders(1);
    PressAttach();
    const std::vector<std::string> names = NamesOf(FrameCalls());

    ASSERT_GE(names.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(names.begin(), names.begin() + 3),
                ElementsAre("GetUserVehicle", "GetObjectTypeName", "SendHostMessage"));
    // The rebuild is taken to span from the first airport search to the last object naming, and
    // the glider loop to start at the first time-of-day query.
    const std::ptrdiff_t rebuildStart = FirstIndexOf(names, "FindAirportNear");
    const std::ptrdiff_t rebuildEnd = LastIndexOf(names, "SetObjectName");
    const std::ptrdiff_t loopStart = FirstIndexOf(names, "GetSimTimeOfDay");
    EXPECT_GT(rebuildStart, LastIndexOf(names, "SendHostMessage"));
    EXPECT_GT(rebuildEnd, rebuildStart);
    EXPECT_GT(loopStart, rebuildEnd);
    EXPECT_GT(FirstIndexOf(names, "DrawNoticeText"), loopStart) << "the new glider is attached in the same frame";
}

// Two gliders are waiting, so the test shows both which one is chosen and that the other is left
// alone, in the attach frame and in the first tow frame.
TEST_F(AerotowFrameDriverTest, AttachHooksTheLowestWaitingGliderAndNamesItCountedFromZero) {
    SpawnGliders(2);
    PressAttach();
    const std::vector<RecordedCall> attachFrame = FrameCalls();
    EXPECT_THAT(TextsOf(Only(attachFrame, "DrawNoticeText")),
                ElementsAre("DrawNoticeText(\"GLIDER #0 ATTACHED\", 10)"));
    EXPECT_THAT(CallsOnGlider(attachFrame, 0), IsEmpty()) << "an attached glider first moves in the next frame";
    EXPECT_THAT(CallsOnGlider(attachFrame, 1), IsEmpty());

    const std::vector<RecordedCall> towFrame = FrameCalls();
    EXPECT_THAT(NoticesIn(towFrame), IsEmpty());
    EXPECT_THAT(NamesOf(CallsOnGlider(towFrame, 0)), Contains("SetObjectPosition"));
    EXPECT_THAT(CallsOnGlider(towFrame, 1), IsEmpty());
}

// Glider 0's model is the first draw after the reseed, so the test can make
// exactly that glider's host object fail.
TEST_F(AerotowFrameDriverTest, GliderWithoutHostObjectIsNeitherTimedNorAttached) {
    // Repeats the plug-in's seed and first draw to learn the model in advance. The draw is mapped
    // to 1 to 3: 7 would give 7 % 3 + 1 = 2 and the file buddy_gglider2.boy.
    std::srand(static_cast<unsigned>(kCalendarTime));
    const int firstModel = std::rand() % 3 + 1;
    const std::string firstModelFile = "buddy_gglider" + std::to_string(firstModel) + ".boy";
    Host().FailCreationOf(firstModelFile);
    SelectGliders(3);
    RunFrame();
    ASSERT_EQ(CallCount("CreateSimObject"), 3u);
    // Confirms the prediction; if the draw order changed, the checks below would be about another
    // glider.
    ASSERT_EQ(Calls("CreateSimObject")[0].TextAt(0), firstModelFile);
    // Creation fails by file name, so two live objects also mean that neither of the other gliders
    // drew the same model.
    ASSERT_EQ(Host().LiveSimObjects().size(), 2u);

    EXPECT_EQ(Only(FrameCalls(), "GetSimTimeOfDay").size(), 2u)
        << "one time-of-day query per glider with a host object";
    PressAttach();
    const std::vector<RecordedCall> attachFrame = FrameCalls();
    // Glider 0 still has its place in the roster, so the first one that can be attached is
    // announced as #1.
    EXPECT_THAT(NoticesIn(attachFrame), ElementsAre("GLIDER #1 ATTACHED"));
    EXPECT_EQ(Only(attachFrame, "GetSimTimeOfDay").size(), 2u);
}

struct ReleaseCase {
    const char* name;
    double groundElevation;
    bool released;
};

class AerotowReleaseHeightTest : public TowTest, public ::testing::WithParamInterface<ReleaseCase> {};

// The towed glider hangs 2.5 below the user's aircraft at 1500.
TEST_P(AerotowReleaseHeightTest, ReleasesOnlyMoreThanTenAboveTheGround) {
    SpawnGliders(1);
    FlyAirborne();
    PressAttach();
    // The first frame attaches the glider and the second moves it to the tow point.
    RunFrames(2);
    // Copied before the release, so that the ground query can be compared with the place where the
    // tow left the glider. The ground must be asked for under the glider, not under the user's
    // aircraft.
    const WorldPosition towPoint = GliderObject(0).state.position;
    ASSERT_EQ(towPoint.altitude, 1497.5);
    ProgramGroundElevation(GetParam().groundElevation);
    PressRelease();

    const std::vector<RecordedCall> releaseFrame = FrameCalls();
    const std::vector<RecordedCall> groundQueries = Only(releaseFrame, "GetGroundElevation");
    ASSERT_EQ(groundQueries.size(), 1u);
    EXPECT_EQ(FormatPosition(groundQueries[0].PositionAt(0)), FormatPosition(towPoint));
    EXPECT_THAT(CallsOnGlider(releaseFrame, 0), IsEmpty()) << "no push in the release frame";
    if (GetParam().released) {
        EXPECT_THAT(TextsOf(Only(releaseFrame, "DrawNoticeText")),
                    ElementsAre("DrawNoticeText(\"GLIDER DETACHED\", 10)"));
        // The ground is asked for only while a glider is on the hook without an attach command, so
        // the query's absence in the next frame shows that the hook is empty.
        EXPECT_THAT(Only(FrameCalls(), "GetGroundElevation"), IsEmpty()) << "the hook is free";
    } else {
        EXPECT_THAT(NoticesIn(releaseFrame), IsEmpty());
        EXPECT_EQ(Only(FrameCalls(), "GetGroundElevation").size(), 1u) << "still on the hook";
    }
}

// From the tow point at 1497.5, ground at 1487.5 leaves exactly 10, which is not enough. The next
// smaller double makes it just over 10 and releases, and 1490 leaves 7.5.
INSTANTIATE_TEST_SUITE_P(AtTheBoundary, AerotowReleaseHeightTest,
                         ::testing::Values(ReleaseCase{"ExactlyTenAbove", 1487.5, false},
                                           ReleaseCase{"JustMoreThanTenAbove", std::nextafter(1487.5, 0.0), true},
                                           ReleaseCase{"BelowTen", 1490.0, false}),
                         CaseName());

// With the command off and the release refused, the glider is neither towed nor flying. The height
// test repeats in each frame until a new attach command takes up the tow again.
TEST_F(AerotowFrameDriverTest, ReleaseCommandWhileTooLowLeavesTheGliderOnTheHookUntilTheTowResumes) {
    SpawnGliders(1);
    PressAttach();
    RunFrames(2);  // on the runway: status 2 holds the glider at the field elevation
    ASSERT_EQ(GliderObject(0).state.position.altitude, kFieldElevation + 0.25);
    PressRelease();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<RecordedCall> calls = FrameCalls();
        EXPECT_EQ(Only(calls, "GetGroundElevation").size(), 1u);
        EXPECT_THAT(CallsOnGlider(calls, 0), IsEmpty()) << "neither moved nor pushed";
        EXPECT_THAT(NoticesIn(calls), IsEmpty());
    }

    FlyAirborne();
    PressAttach();
    const std::vector<RecordedCall> resumed = FrameCalls();
    EXPECT_THAT(NoticesIn(resumed), IsEmpty()) << "the glider is still hooked, not attached anew";
    // A newly attached glider would not move until the next frame; this one moves at once, because
    // it never left the hook.
    EXPECT_EQ(Only(CallsOnGlider(resumed, 0), "SetObjectPosition").size(), 1u);
    EXPECT_EQ(GliderObject(0).state.position.altitude, kAirbornePosition.altitude - 2.5);

    PressRelease();
    EXPECT_THAT(NoticesIn(FrameCalls()), ElementsAre("GLIDER DETACHED"));
}

// The brake follows the command and not the hook, so it is sent even though no glider is waiting
// to be attached.
TEST_F(AerotowFrameDriverTest, AttachWhileEveryGliderIsReleasedHooksNothingButStillBrakes) {
    SpawnGliders(1);
    FlyAirborne();
    LaunchNextGlider();
    PressAttach();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<RecordedCall> calls = FrameCalls();
        EXPECT_THAT(NoticesIn(calls), IsEmpty());
        const std::vector<HostMessage> messages = Host().Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].value, 0.5);
    }
}

struct StepCase {
    const char* name;
    float step;
    // Whether the pilot of the free glider acts in a frame of this length.
    bool ticks;
};

class AerotowFrameStepTest : public TowTest, public ::testing::WithParamInterface<StepCase> {};

// Glider 0 flies free while glider 1 is on the hook. Low over the field the
// leader flies the circuit on the heading the host answers, far from the
// tow's, so each of its ticks steers and shows in the host's calls.
TEST_P(AerotowFrameStepTest, GatesOnlyThePilotsTick) {
    // Two gliders are needed to see both sides in one frame: the free one, which depends on the
    // step, and the towed one, which does not.
    SpawnGliders(2);
    ProgramUserVehicle({500.0, 600.0, kFieldElevation + 400.0}, kAirborneAttitude, 0);
    Host().attitudeToward = [](const WorldPosition&, const WorldPosition&) { return Attitude{0.0, 3.5, 0.0}; };
    LaunchNextGlider();
    RunFrame();  // glider 0's first decision
    PressAttach();
    RunFrame();  // glider 1 attached
    const float step = GetParam().step;

    const std::vector<RecordedCall> towFrame = FrameCalls(step);
    // Both gliders are timed whatever the step, so the gate comes after the time query.
    EXPECT_EQ(Only(towFrame, "GetSimTimeOfDay").size(), 2u);
    EXPECT_EQ(CallsOnGlider(towFrame, 0).empty(), !GetParam().ticks);
    EXPECT_EQ(Only(CallsOnGlider(towFrame, 1), "SetObjectPosition").size(), 1u) << "the tow runs whatever the step";

    PressRelease();
    const std::vector<RecordedCall> releaseFrame = FrameCalls(step);
    EXPECT_THAT(NoticesIn(releaseFrame), ElementsAre("GLIDER DETACHED")) << "the release runs whatever the step";
    // Glider 0 is gated in the release frame too, while glider 1 is released in that same frame.
    EXPECT_EQ(CallsOnGlider(releaseFrame, 0).empty(), !GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Steps, AerotowFrameStepTest,
                         ::testing::Values(StepCase{"Positive", LoadedPluginTest::kFrameStep, true},
                                           StepCase{"SmallestPositive", std::numeric_limits<float>::denorm_min(), true},
                                           StepCase{"Zero", 0.0f, false}, StepCase{"NegativeZero", -0.0f, false},
                                           StepCase{"Negative", -LoadedPluginTest::kFrameStep, false}),
                         CaseName());

// A rebuilt roster has no glider on the hook, whether it grows or shrinks
// and whether a frame runs with no gliders in between.
struct RebuildCase {
    const char* name;
    int count;
    // Also the number of gliders launched beforehand, since attach takes the lowest waiting one;
    // it must be less than count.
    int towedIndex;
    int newCount;
    // Whether the plug-in sees the selection of zero gliders in a frame of its own, or only the
    // new count.
    bool frameWithoutGliders;
};

class AerotowRebuildFreesTheHookTest : public TowTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(AerotowRebuildFreesTheHookTest, NewGliderZeroIsAttachedAndAnnounced) {
    const RebuildCase& rebuild = GetParam();
    SpawnGliders(rebuild.count);
    FlyAirborne();
    // Each launch uses up the lowest waiting glider: with towedIndex 2, gliders 0 and 1 are gone
    // and the next attach hooks glider 2.
    for (int i = 0; i < rebuild.towedIndex; ++i) LaunchNextGlider();
    PressAttach();
    RunFrames(2);
    ASSERT_THAT(Host().Notices(), Contains("GLIDER #" + std::to_string(rebuild.towedIndex) + " ATTACHED"));

    SelectGliders(0);
    if (rebuild.frameWithoutGliders) RunFrame();
    // The attach command is still on and is not pressed again, so the frame that builds the new
    // roster also attaches from it.
    SelectGliders(rebuild.newCount);
    const std::vector<RecordedCall> rebuildFrame = FrameCalls();
    ASSERT_EQ(Host().LiveSimObjects().size(), static_cast<std::size_t>(rebuild.newCount));
    // The notice proves a new attach. A hook kept from the old roster would tow in silence, as a
    // glider already hooked is not announced.
    EXPECT_THAT(NoticesIn(rebuildFrame), ElementsAre("GLIDER #0 ATTACHED"));
    EXPECT_EQ(Only(CallsOnGlider(rebuildFrame, 0), "SetObjectPosition").size(), 1u)
        << "only the push of its creation: the new glider is not towed before it is attached";
    EXPECT_EQ(Only(CallsOnGlider(FrameCalls(), 0), "SetObjectPosition").size(), 1u) << "towed from the next frame";
}

TEST_P(AerotowRebuildFreesTheHookTest, ReleaseCommandBeforeTheRebuildTestsNoNewGlider) {
    const RebuildCase& rebuild = GetParam();
    SpawnGliders(rebuild.count);
    for (int i = 0; i < rebuild.towedIndex; ++i) {
        // A release needs more than 10 above the ground, so the aircraft must be airborne for each
        // launch.
        FlyAirborne();
        LaunchNextGlider();
    }
    ProgramUserVehicle({0.0, 0.0, kFieldElevation});  // on the runway: a release fails
    PressAttach();
    RunFrames(2);
    PressRelease();
    // The rebuild must find a glider on the hook with its release still pending; this one query
    // proves that state.
    ASSERT_EQ(Only(FrameCalls(), "GetGroundElevation").size(), 1u) << "the glider stays on the hook";

    SelectGliders(0);
    if (rebuild.frameWithoutGliders) RunFrame();
    SelectGliders(rebuild.newCount);
    RunFrame();
    // The release command still stands, so a hook index left from the old roster would show here
    // as a height test of a new glider.
    EXPECT_THAT(Only(FrameCalls(), "GetGroundElevation"), IsEmpty());
    PressAttach();
    EXPECT_THAT(NoticesIn(FrameCalls()), ElementsAre("GLIDER #0 ATTACHED"));
}

// The growing cases tow glider 0, an index that also exists in the new roster, so a stale hook
// would quietly point at the wrong glider. The shrinking cases tow index 1 before a roster of one
// and index 2 before a roster of two, so a stale index would lie past the end.
INSTANTIATE_TEST_SUITE_P(Counts, AerotowRebuildFreesTheHookTest,
                         ::testing::Values(RebuildCase{"GrowingFromOne", 1, 0, 2, true},
                                           RebuildCase{"ShrinkingBelowTheTowedIndex", 2, 1, 1, true},
                                           RebuildCase{"GrowingWithoutAFrameInBetween", 1, 0, 3, false},
                                           RebuildCase{"ShrinkingWithoutAFrameInBetween", 3, 2, 2, false}),
                         CaseName());

}  // namespace
}  // namespace thermix::test
