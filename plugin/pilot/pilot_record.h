// The pilot of one released glider: the state of its manoeuvre cycle, its
// heading control and its ground roll-out. Record i flies glider i.
#pragma once

#include <cstdint>
#include <type_traits>

#include "fleet/glider_roster.h"
#include "pilot/behaviours.h"
#include "thermix/records.h"

namespace thermix {

struct PilotRecord {
    float duration;           // seconds to hold; written by every decision before it is read
    std::int32_t turnSide;    // 0 turns with increasing heading, non-zero decreasing
    std::int32_t index;       // position in the roster; 0 is the leader
    float heightAboveGround;  // as last read by Decide; 0.0 is on the ground
    std::uint8_t headingReached;
    std::uint8_t needsDecision;
    std::uint8_t holding;
    std::uint8_t mayTurn;    // false while a turn is being rolled out
    std::uint8_t rolling;    // the ground roll-out is still running
    float swing;             // heading swing counter of the roll-out
    std::int32_t holdStart;  // time of day the current hold began
    double targetHeading;    // radians
    HostRef* objectRef;
    WanderBehaviour wander;
    FollowBehaviour follow;
    SeparationBehaviour separation;
    CircuitBehaviour circuit;

    // The defaults of a fresh pilot for glider `gliderIndex`.
    void Init(std::int32_t gliderIndex);

    // The glider this pilot flies.
    GliderRecord& Glider() const { return GliderRoster::gliders[index]; }

    // One frame of the cycle: decide, steer onto the heading, hold, decide again.
    void Tick(std::int32_t now);
    // Chooses and installs the next manoeuvre. Always true.
    bool Decide();

    // One steering step toward `target`; true only on the step that settles.
    bool SteerToHeading(double target, std::int32_t side);
};

static_assert(std::is_trivially_copyable_v<PilotRecord>);

// True when `heading` lies strictly inside the window of +-tolerance around
// `target`; below 0 the window wraps, above 2 pi it does not.
bool WithinHeadingTolerance(double heading, double target, double tolerance);

// The separation distances of glider 1 from glider 0 and of glider 2 from
// glider 1; lowered once the glider ahead flies the circuit, never raised
// while the library stays loaded.
extern float separationThresholds[2];

}  // namespace thermix
