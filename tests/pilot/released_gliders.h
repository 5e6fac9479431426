// A fleet whose gliders have all been towed up and released, their pilots
// not yet run: the next frame with a positive step is every pilot's first
// Tick, so every glider decides in it, in index order.
//
// The tow leaves each glider's own record with the tow aircraft's attitude,
// pitch 0, heading kTowHeading, bank 0 (a heading beyond the tow's wrap
// limit, which the glider takes over at once), so a first steering step
// shows the turn side: decreasing heading with the bank growing positive, or
// increasing heading with the bank growing negative.
//
// The runway threshold is at (0, 0) with heading 0 and the field elevation
// kFieldElevation, so the pattern point is (-75, -25) when the fleet's
// pattern side is 1 (a circuit turning with decreasing heading) and (-75, 25)
// when it is 0, and the aim point is (2.25, 0, kFieldElevation).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plugin_test.h"

namespace thermix::pilot_test {

using test::RecordedCall;
using test::SimObject;

enum class TurnSide { Increasing, Decreasing, None };

class ReleasedGlidersTest : public test::PluginTest {
public:
    static constexpr double kFieldElevation = 100.0;
    static constexpr double kTowHeading = 3.2;
    static constexpr double kTowAltitude = 3000.0;
    static constexpr float kFarApart = 1000.0f;
    static constexpr int kMaxSteeringFrames = 3000;

protected:
    void SetUp() override;

    // Builds `count` gliders, tows each up and releases it, in frames with a
    // zero step; then gives glider i the position GliderPosition(i, height
    // above the field 2000), programs the named gliders kFarApart from each
    // other and clears the recorded calls.
    void LaunchGliders(int count);
    // The same, but the host cannot create the leader's object: glider 0
    // stays without one and is never towed; gliders 1 on are launched.
    void LaunchGlidersWithoutTheLeadersObject(int count);

    // The host object of glider `index` ("GLD<index + 1>").
    SimObject& Glider(int index);
    // The recording's name of that object ("sim1", ...).
    std::string SimName(int index);
    WorldPosition GliderPosition(int index, double heightAboveField) const;
    // Puts the host object of glider `index` at GliderPosition.
    void PlaceGlider(int index, double heightAboveField);
    // GetDistanceToNamedObject's answer for "GLD1" or "GLD2"; nullopt leaves
    // the output unwritten.
    void ProgramNamedDistance(const std::string& name, std::optional<float> distance);

    // The first seed whose first `drawCount` draws satisfy `wanted`.
    static unsigned FirstSeedWhere(int drawCount, const std::function<bool(const std::vector<int>&)>& wanted);
    // Reseeds the C library's generator, which the plug-in shares.
    static void Reseed(unsigned seed);
    // Reseeds it and returns the first `count` draws the plug-in will get.
    static std::vector<int> ReseedAndPreview(unsigned seed, int count);

    // One frame with a positive step, recorded on its own.
    void RunPilotFrame();
    // The calls made for glider `index` in the last RunPilotFrame: from the
    // frame loop's time query for it up to the next one (the loop asks the
    // time only for gliders with a host object).
    std::vector<RecordedCall> GliderCalls(int index) const;
    std::vector<std::string> GliderCallTexts(int index) const;
    // What a decision of glider `index` asked the host after reading its
    // position and height; empty when it did not decide.
    std::vector<std::string> DecisionTexts(int index) const;
    bool Decided(int index) const;
    // The attitudes sent for glider `index` in the last RunPilotFrame.
    std::vector<Attitude> SentAttitudes(int index) const;
    // The turn side the first step sent in the last frame shows.
    TurnSide FirstStepSide(int index) const;

    // Runs pilot frames until glider `index` sends an attitude with level
    // wings (the settle) and returns that attitude; fails the test if it
    // never does.
    std::optional<Attitude> SteerUntilSettled(int index);
    // Runs pilot frames until a frame in which the pilots call nothing but
    // the time of day (all hold); false if that never comes.
    bool RunUntilAllHold();

    // From a hold that began at the current time of day: the clock moves to
    // `seconds` later and two frames pass without glider `index` deciding;
    // one second more ends the hold and the frame after that decides.
    void ExpectHoldOf(int index, int seconds);

    // A position as the recording prints it, for expected call texts.
    std::string At(const WorldPosition& position) const;

private:
    void BuildAndRelease(int count, int firstWithObject);

    int firstWithObject_ = 0;  // gliders before it have no host object and no frame of their own
};

}  // namespace thermix::pilot_test
