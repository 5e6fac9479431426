// The aerotow tests' fixture: a plug-in loaded and initialised, an airfield
// with one runway, the key commands bound, and helpers that carry gliders
// from parked through the tow into free flight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_test.h"

namespace thermix::test {

class TowTest : public PluginTest {
public:
    static constexpr double kFieldElevation = 100.0;
    static constexpr WorldPosition kThreshold{1000.0, 2000.0, kFieldElevation};
    // What the host's WrapHeading answers, and so the runway heading the
    // plug-in works with.
    static constexpr double kRunwayHeading = 1.25;
    // The user's aircraft high above the field, climbing out on the tow.
    static constexpr WorldPosition kAirbornePosition{500.0, 600.0, 1500.0};
    static constexpr Attitude kAirborneAttitude{0.1, 1.0, 0.2};

protected:
    void SetUp() override;

    // Chooses `count` gliders in the options window and runs the frame that
    // builds them; the recorded calls are cleared afterwards.
    void SpawnGliders(int count);
    void PressAttach();
    void PressRelease();
    // The user's aircraft flies at kAirbornePosition with status 0.
    void FlyAirborne();
    // Hooks the next waiting glider, tows it for `towFrames` frames and
    // releases it; the user must be airborne. Ends after the release frame.
    void LaunchNextGlider(int towFrames = 1);

    // Runs one frame on cleared calls and returns the calls it made.
    std::vector<RecordedCall> FrameCalls(float step = kFrameStep);

    // The host's name ("simN") of the live host object of glider `index`.
    std::string GliderRef(int index);
    SimObject& GliderObject(int index);
    // The calls among `calls` on glider `index`'s host object.
    std::vector<RecordedCall> CallsOnGlider(const std::vector<RecordedCall>& calls, int index);
};

}  // namespace thermix::test
