// The pilot's cycle: decide on a manoeuvre, steer onto its heading, hold it
// for its duration, decide again.
#include <limits>

#include "fleet/airfield_reference.h"
#include "fleet/glider_roster.h"
#include "pilot/pilot_record.h"
#include "shell/host_services.h"

namespace thermix {
namespace {

constexpr double kCircuitHeightUnits = 950.0;  // above the field
constexpr float kLandingSeparationUnits = 20.0f;

// Distance from `from` to the host object named `name`. A host that knows
// no object of that name (its model could not be created) writes nothing and
// leaves it infinite: there is nobody to keep clear of.
float DistanceToNamedGlider(const char* name, const WorldPosition& from) {
    float distance = std::numeric_limits<float>::infinity();
    host::GetDistanceToNamedObject(name, &from, &distance);
    return distance;
}

}  // namespace

float separationThresholds[2] = {750.0f, 750.0f};

void PilotRecord::Tick(std::int32_t now) {
    GliderRecord& glider = Glider();
    if (needsDecision != 0) Decide();
    if (glider.attitude.heading != targetHeading) {
        headingReached = SteerToHeading(targetHeading, turnSide) ? 1 : 0;
        needsDecision = 0;
        glider.attitude.pitch = static_cast<double>(glider.glidePitch);
        glider.speed = glider.cruiseSpeed;
        glider.PushWithoutPosition();
    }
    if (headingReached != 0) {
        holdStart = now;
        headingReached = 0;
        holding = 1;
    }
    // Unsigned: a hold running past midnight ends at once.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(holdStart);
    if (holding != 0 && static_cast<float>(elapsed) > duration) {
        needsDecision = 1;
        holding = 0;
    }
}

bool PilotRecord::Decide() {
    GliderRecord* gliders = GliderRoster::gliders;
    GliderRecord& glider = gliders[index];
    host::GetObjectPosition(objectRef, &glider.position);
    host::GetObjectHeightAboveGround(objectRef, &heightAboveGround);
    const double heightAboveField = glider.position.altitude - AirfieldReference::thresholdPosition.altitude;
    switch (index) {
        case 0:
            if (heightAboveField < kCircuitHeightUnits) {
                circuit.Apply(gliders, index);
                separationThresholds[0] = kLandingSeparationUnits;
            } else {
                wander.Apply(gliders, index);
            }
            break;
        case 1:
            if (DistanceToNamedGlider("GLD1", glider.position) < separationThresholds[0]) {
                separation.Apply(gliders, index);
            } else if (heightAboveField < kCircuitHeightUnits) {
                circuit.Apply(gliders, index);
                separationThresholds[1] = kLandingSeparationUnits;
            } else {
                follow.Apply(gliders, index);
            }
            break;
        case 2:
            if (DistanceToNamedGlider("GLD2", glider.position) < separationThresholds[1]) {
                separation.Apply(gliders, index);
            } else if (heightAboveField < kCircuitHeightUnits) {
                circuit.Apply(gliders, index);
            } else {
                follow.Apply(gliders, index);
            }
            break;
        default: break;
    }
    targetHeading = glider.manoeuvreHeading;
    duration = glider.manoeuvreDuration;
    turnSide = glider.manoeuvreSide;
    return true;
}

}  // namespace thermix
