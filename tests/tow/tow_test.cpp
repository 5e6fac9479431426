#include "tow_test.h"

#include <gmock/gmock.h>

namespace thermix::test {

void TowTest::SetUp() {
    PluginTest::SetUp();
    if (HasFatalFailure()) return;
    ProgramAirport({Runway{.kind = 4, .first = {30.0f, kThreshold}, .second = {210.0f, kThreshold}}});
    Host().wrapHeading = [](float) { return kRunwayHeading; };
    ProgramGroundElevation(kFieldElevation);
    RegisterKeys();
    Host().ClearCalls();
}

void TowTest::SpawnGliders(int count) {
    SelectGliders(count);
    RunFrame();
    Host().ClearCalls();
}

void TowTest::PressAttach() { EXPECT_EQ(PressCommandKey(tags::kAttachCommand), 1); }

void TowTest::PressRelease() { EXPECT_EQ(PressCommandKey(tags::kDetachCommand), 1); }

void TowTest::FlyAirborne() { ProgramUserVehicle(kAirbornePosition, kAirborneAttitude, 0); }

void TowTest::LaunchNextGlider(int towFrames) {
    PressAttach();
    RunFrame();
    RunFrames(towFrames);
    PressRelease();
    Host().ClearCalls();
    RunFrame();
    EXPECT_THAT(Host().Notices(), ::testing::Contains("GLIDER DETACHED")) << "the launch did not release";
}

std::vector<RecordedCall> TowTest::FrameCalls(float step) {
    Host().ClearCalls();
    RunFrame(step);
    return Calls();
}

SimObject& TowTest::GliderObject(int index) {
    const std::string name = "GLD" + std::to_string(index + 1);
    SimObject* object = Host().LiveSimObjectNamed(name);
    if (object == nullptr) {
        ADD_FAILURE() << "no live host object named " << name;
        static SimObject none;
        return none;
    }
    return *object;
}

std::string TowTest::GliderRef(int index) { return "sim" + std::to_string(GliderObject(index).number); }

std::vector<RecordedCall> TowTest::CallsOnGlider(const std::vector<RecordedCall>& calls, int index) {
    return OnObject(calls, GliderRef(index));
}

}  // namespace thermix::test
