// The four ways a pilot chooses its next manoeuvre. Behaviours carry no
// data; each stores its choice in the glider's record through Apply. There is
// no virtual dispatch: the pilot calls the chosen behaviour's Apply directly.
#pragma once

#include <cstdint>

#include "fleet/glider_record.h"
#include "pilot/manoeuvre.h"
#include "thermix/records.h"

namespace thermix {

template <class Chooser>
struct Behaviour {
    // Computes the manoeuvre for glider `index` and stores it in its record.
    void Apply(GliderRecord* gliders, std::int32_t index) const {
        WriteManoeuvre(gliders[index], static_cast<const Chooser*>(this)->Compute(gliders, index));
    }

    // Heading as is, duration narrowed to single precision, side truncated.
    static void WriteManoeuvre(GliderRecord& glider, Manoeuvre manoeuvre) {
        glider.manoeuvreHeading = manoeuvre.heading;
        glider.manoeuvreDuration = static_cast<float>(manoeuvre.duration);
        glider.manoeuvreSide = static_cast<std::int32_t>(manoeuvre.side);
    }
};

// The leader's free flight: a random whole-degree heading for 1 to 60 s.
struct WanderBehaviour : Behaviour<WanderBehaviour> {
    Manoeuvre Compute(GliderRecord* gliders, std::int32_t index) const;
};

// A follower heads for the leader (glider 0).
struct FollowBehaviour : Behaviour<FollowBehaviour> {
    Manoeuvre Compute(GliderRecord* gliders, std::int32_t index) const;
};

// A follower heads straight away from the glider ahead of it.
struct SeparationBehaviour : Behaviour<SeparationBehaviour> {
    Manoeuvre Compute(GliderRecord* gliders, std::int32_t index) const;
};

// The landing circuit: to the pattern point, then for good toward the aim
// point with the pitch of the line to it.
struct CircuitBehaviour : Behaviour<CircuitBehaviour> {
    Manoeuvre Compute(GliderRecord* gliders, std::int32_t index) const;
};

// 1.0 (decreasing heading) unless the bearing lies less than a quarter turn
// above the glider's own heading; the wrap at 2 pi is not considered.
double ChooseTurnSide(double bearing, const GliderRecord& glider);

}  // namespace thermix
