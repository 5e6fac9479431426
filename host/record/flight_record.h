// What a run's pictures and flight logs are made from: the airfield and the
// ground, each object's track with the moments of its flight, and the
// notices the host showed, all in the world's conventions (arc-seconds north
// and east, feet of altitude, headings radians clockwise from north).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/airfield.h"
#include "world/terrain.h"
#include "world/wind.h"

namespace simhost {

// One pose of an object; `time` counts seconds since the start of the run.
struct TrackSample {
    double time = 0.0;
    WorldPosition position{};
    double heading = 0.0;
    double speed = 0.0;  // feet per second
    bool onGround = true;
};

enum class FlightMoment { kAttach, kRelease, kTouchdown, kStop };

struct FlightEvent {
    FlightMoment moment = FlightMoment::kAttach;
    double time = 0.0;
    WorldPosition position{};
};

enum class TrackRole { kTowAircraft, kGlider };

struct ObjectTrack {
    std::uint32_t id = 0;
    TrackRole role = TrackRole::kGlider;
    std::string name;                  // "GLD1"
    std::string modelFile;             // empty for the tow aircraft
    std::string typeName;              // the type the host reports ("Buddy G1")
    std::string colour;                // "#rrggbb"
    std::vector<TrackSample> samples;  // in time order
    std::vector<TrackSample> fixes;    // one per whole second of the run, never thinned
    std::vector<FlightEvent> events;   // in time order
};

// The runway end the gliders start from, as the first glider was parked:
// the plug-in puts it on the threshold, facing along the runway.
struct StartThreshold {
    WorldPosition position{};
    double heading = 0.0;
};

// A notice as the notice area showed it, from `time` until `until`.
struct ShownNotice {
    double time = 0.0;
    double until = 0.0;
    std::string text;
};

struct FlightRecord {
    std::string scenarioName;
    double startTimeOfDay = 0.0;  // seconds since midnight
    double durationSeconds = 0.0;
    std::optional<std::int64_t> calendarTime;  // pinned calendar time, seconds since 1970
    Airfield airfield;
    std::vector<Hill> hills;
    WindSetup wind;  // calm: no wind
    std::optional<StartThreshold> threshold;
    std::vector<ObjectTrack> objects;  // the tow aircraft first
    std::vector<ShownNotice> notices;  // in time order

    double FieldElevation() const { return airfield.Elevation(); }
};

// Where the landing circuit leads: the pattern point 75 arc-seconds back
// from the threshold and 25 to one side of the runway (the side the plug-in
// draws), and the aim point 2.25 arc-seconds past the threshold.
struct CircuitPoints {
    WorldPosition aimPoint{};
    WorldPosition leftPatternPoint{};   // left of the landing direction
    WorldPosition rightPatternPoint{};  // right of the landing direction
    // The side the gliders' tracks came nearest to, when one came near.
    std::optional<bool> flownOnLeft;
};

CircuitPoints CircuitPointsOf(const StartThreshold& threshold, const std::vector<ObjectTrack>& tracks);

// The runway end nearest the threshold, or null when the airfield has none.
const RunwayEnd* NearestRunwayEnd(const Airfield& airfield, const WorldPosition& position);

const char* MomentName(FlightMoment moment);

}  // namespace simhost
