/*
 * Brings a fleet to a known released state and reads each pilot's behaviour back from the host's
 * recording. The launch builds the gliders, tows and releases them one by one in zero-step frames,
 * then fixes their positions and distances. RunPilotFrame clears the recording first, so the
 * readers see the latest frame alone. GliderCalls splits that frame by glider, and the decision
 * and attitude readers build on it. The helpers that wait for a settle or a hold give up with a
 * test failure after kMaxSteeringFrames.
 */
#include "released_gliders.h"

#include <cstdlib>

namespace thermix::pilot_test {
namespace {

using test::Runway;

// Above the 950 limit of the circuit. With the distances at kFarApart, a freshly launched leader
// wanders and the others follow until a test changes something.
constexpr double kReleaseHeightAboveField = 2000.0;

}  // namespace

void ReleasedGlidersTest::SetUp() {
    PluginTest::SetUp();
    // A fatal failure in the base set-up returns from that function alone, so it has to be checked
    // here before the host is used.
    if (HasFatalFailure()) return;
    // Both ends on the threshold with heading 0, whichever end is taken.
    const WorldPosition threshold{0.0, 0.0, kFieldElevation};
    ProgramAirport({Runway{.kind = 4, .first = {0.0f, threshold}, .second = {0.0f, threshold}}});
    // Airborne (status 0), so the towed glider hangs 2.5 below the aircraft.
    ProgramUserVehicle({0.0, 0.0, kTowAltitude}, Attitude{0.0, kTowHeading, 0.0}, 0);
    RegisterKeys();
}

void ReleasedGlidersTest::LaunchGliders(int count) { BuildAndRelease(count, 0); }

// The leader's model is the first draw after the rebuild reseeds with the
// pinned calendar time.
void ReleasedGlidersTest::LaunchGlidersWithoutTheLeadersObject(int count) {
    std::srand(static_cast<unsigned>(kCalendarTime));
    // Repeats the plug-in's own choice, giving a model from 1 to 3: a draw of 7 gives model 2. The
    // failure must be in place before the fleet is built.
    const int leaderModel = std::rand() % 3 + 1;
    Host().FailCreationOf("buddy_gglider" + std::to_string(leaderModel) + ".boy");
    BuildAndRelease(count, 1);
}

void ReleasedGlidersTest::BuildAndRelease(int count, int firstWithObject) {
    // GliderCalls needs this to match the frame's time queries to glider indexes.
    firstWithObject_ = firstWithObject;
    SelectGliders(count);
    RunFrame(0.0f);
    ASSERT_EQ(Host().LiveSimObjects().size(), static_cast<std::size_t>(count - firstWithObject));
    // Each glider is hooked and let go before the next one's turn. The zero steps keep the pilots
    // from running, so their first Tick is left to the test.
    for (int i = firstWithObject; i < count; ++i) {
        PressCommandKey(tags::kAttachCommand);
        RunFrames(2, 0.0f);  // hooked, then held on the rope
        PressCommandKey(tags::kDetachCommand);
        RunFrame(0.0f);
    }
    // Counts the release notices, so a tow that silently failed stops the launch here and not in a
    // later, less clear check.
    std::size_t released = 0;
    for (const std::string& notice : Host().Notices()) released += notice == "GLIDER DETACHED" ? 1 : 0;
    ASSERT_EQ(released, static_cast<std::size_t>(count - firstWithObject)) << Host().DescribeCalls();
    for (int i = firstWithObject; i < count; ++i) PlaceGlider(i, kReleaseHeightAboveField);
    ProgramNamedDistance("GLD1", kFarApart);
    ProgramNamedDistance("GLD2", kFarApart);
    Host().ClearCalls();
}

// A reference has to refer to something, so a missing glider records a failure and yields the
// first object, letting the test run on.
SimObject& ReleasedGlidersTest::Glider(int index) {
    const std::string name = "GLD" + std::to_string(index + 1);
    SimObject* object = Host().LiveSimObjectNamed(name);
    if (object == nullptr) {
        ADD_FAILURE() << "no live host object named " << name;
        return Host().SimObjectNumber(0);
    }
    return *object;
}

std::string ReleasedGlidersTest::SimName(int index) { return Host().NamePointer(Glider(index).Ref()); }

// Every index gets its own spot, which lets the call texts tell the gliders apart. Glider 2 at
// height 2000 is at (1500, -750, 2100), the field elevation being included.
WorldPosition ReleasedGlidersTest::GliderPosition(int index, double heightAboveField) const {
    return WorldPosition{1000.0 + 250.0 * index, -500.0 - 125.0 * index, kFieldElevation + heightAboveField};
}

void ReleasedGlidersTest::PlaceGlider(int index, double heightAboveField) {
    Glider(index).state.position = GliderPosition(index, heightAboveField);
}

void ReleasedGlidersTest::ProgramNamedDistance(const std::string& name, std::optional<float> distance) {
    Host().namedDistances[name] = distance;
}

// Tries seeds 1 to 999999 and hands the raw draws to the predicate. The search leaves the
// generator at an arbitrary point, so the caller must reseed before the plug-in draws. If no seed
// fits, it records a failure and returns 1.
unsigned ReleasedGlidersTest::FirstSeedWhere(int drawCount,
                                             const std::function<bool(const std::vector<int>&)>& wanted) {
    for (unsigned seed = 1; seed < 1000000; ++seed) {
        std::srand(seed);
        std::vector<int> draws;
        for (int i = 0; i < drawCount; ++i) draws.push_back(std::rand());
        if (wanted(draws)) return seed;
    }
    ADD_FAILURE() << "no seed gives the draws wanted";
    return 1;
}

void ReleasedGlidersTest::Reseed(unsigned seed) { std::srand(seed); }

std::vector<int> ReleasedGlidersTest::ReseedAndPreview(unsigned seed, int count) {
    std::srand(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) draws.push_back(std::rand());
    // Reading the draws used them up; seeding again rewinds the generator so the plug-in gets the
    // same ones.
    Reseed(seed);
    return draws;
}

void ReleasedGlidersTest::RunPilotFrame() {
    Host().ClearCalls();
    RunFrame();
}

std::vector<RecordedCall> ReleasedGlidersTest::GliderCalls(int index) const {
    std::vector<RecordedCall> calls;
    // Starts one below the first glider with an object, because each time query moves on to the
    // next glider. When the leader has no object the count starts at 0, and the first query makes
    // it 1.
    int glider = firstWithObject_ - 1;
    for (const RecordedCall& call : Calls()) {
        if (call.service == "GetSimTimeOfDay") {
            ++glider;
            continue;
        }
        if (glider == index) calls.push_back(call);
    }
    return calls;
}

std::vector<std::string> ReleasedGlidersTest::GliderCallTexts(int index) const {
    std::vector<std::string> texts;
    for (const RecordedCall& call : GliderCalls(index)) texts.push_back(call.ToString());
    return texts;
}

// The decision's calls run from the height query to the steering's first
// push. The steering's window test may come in between: for a target below
// 10 degrees it has the host wrap a negative angle, which no decision here
// does (the gliders' own headings are never negative).
std::vector<std::string> ReleasedGlidersTest::DecisionTexts(int index) const {
    std::vector<RecordedCall> calls;
    bool deciding = false;
    for (const RecordedCall& call : GliderCalls(index)) {
        if (call.service == "SetObjectIdentity") break;
        // Collecting before testing for the height query keeps that query itself out of the
        // result.
        if (deciding) calls.push_back(call);
        if (call.service == "GetObjectHeightAboveGround") deciding = true;
    }
    // Drops the steering's wrap only when it is the last call and its angle is negative: a target
    // of 5 degrees less the 10 degree window gives -5.
    if (!calls.empty() && calls.back().service == "WrapAngle" && calls.back().RealAt(0) < 0.0) calls.pop_back();
    std::vector<std::string> texts;
    for (const RecordedCall& call : calls) texts.push_back(call.ToString());
    return texts;
}

bool ReleasedGlidersTest::Decided(int index) const {
    for (const RecordedCall& call : GliderCalls(index)) {
        // The height is asked for when deciding and not while steering or holding, so this one
        // call marks a decision.
        if (call.service == "GetObjectHeightAboveGround") return true;
    }
    return false;
}

std::vector<Attitude> ReleasedGlidersTest::SentAttitudes(int index) const {
    std::vector<Attitude> attitudes;
    for (const RecordedCall& call : GliderCalls(index)) {
        // Argument 0 is the object and argument 1 the attitude.
        if (call.service == "SetObjectAttitude") attitudes.push_back(call.AttitudeAt(1));
    }
    return attitudes;
}

TurnSide ReleasedGlidersTest::FirstStepSide(int index) const {
    const std::vector<Attitude> sent = SentAttitudes(index);
    if (sent.empty()) return TurnSide::None;
    const Attitude& step = sent.front();
    // Heading and bank must match as a pair, and exactly, so this works just for the first step
    // from the tow's attitude. A later step records a failure, whereas a frame with nothing sent
    // quietly gives None.
    if (step.heading == kTowHeading - 0.004 && step.bank == 0.02) return TurnSide::Decreasing;
    if (step.heading == kTowHeading + 0.004 && step.bank == -0.02) return TurnSide::Increasing;
    ADD_FAILURE() << "the first step from heading " << kTowHeading << " with level wings sent "
                  << test::FormatAttitude(step);
    return TurnSide::None;
}

std::optional<Attitude> ReleasedGlidersTest::SteerUntilSettled(int index) {
    for (int frame = 0; frame < kMaxSteeringFrames; ++frame) {
        // The first pass looks at the frame already recorded, so the caller must have run a pilot
        // frame. Running another one first would miss a settle that had just happened.
        if (frame != 0) RunPilotFrame();
        for (const Attitude& sent : SentAttitudes(index)) {
            if (sent.bank == 0.0) return sent;
        }
    }
    ADD_FAILURE() << "glider " << index << " did not settle within " << kMaxSteeringFrames << " frames";
    return std::nullopt;
}

bool ReleasedGlidersTest::RunUntilAllHold() {
    for (int frame = 0; frame < kMaxSteeringFrames; ++frame) {
        RunPilotFrame();
        // A holding pilot calls nothing beyond the time query, so both counts agree once all hold.
        // A frame without calls passes too.
        if (CallCount("GetSimTimeOfDay") == Calls().size()) return true;
    }
    ADD_FAILURE() << "the pilots did not all hold within " << kMaxSteeringFrames << " frames";
    return false;
}

void ReleasedGlidersTest::ExpectHoldOf(int index, int seconds) {
    SCOPED_TRACE(::testing::Message() << "a hold of " << seconds << " s by glider " << index);
    Host().AdvanceTimeOfDay(seconds);
    // A hold that ended would show up as a decision one frame later, so a single frame could not
    // prove that it is still running. With 10 s, an elapsed 10 still holds and 11 ends it.
    for (int frame = 0; frame < 2; ++frame) {
        RunPilotFrame();
        EXPECT_FALSE(Decided(index)) << "the hold ended after exactly " << seconds << " s";
    }
    Host().AdvanceTimeOfDay(1);
    RunPilotFrame();
    EXPECT_FALSE(Decided(index)) << "a hold ends in one frame and the decision comes in the next";
    RunPilotFrame();
    EXPECT_TRUE(Decided(index)) << "the hold did not end one second after " << seconds << " s";
}

std::string ReleasedGlidersTest::At(const WorldPosition& position) const { return test::FormatPosition(position); }

}  // namespace thermix::pilot_test
