/*
 * Builds a complete flight record from formulas, without a simulation, so that tests can state
 * exact times, heights and texts. One function computes the track of a single aircraft, and its
 * parameters shift it in time and widen its path. The other fills in the record, where the
 * airfield comes first because the tracks start from its elevation. The options switch just the
 * threshold and the hill, and equal options give equal records.
 */
#include "synthetic_flight.h"

#include <cmath>

#include "world/airfield_database.h"

namespace simhost::testing {
namespace {

// Also turns a time into a sample index for the events. Being a power of two, it adds up without
// rounding, so the loop lands exactly on the last second.
constexpr double kSampleSeconds = 0.5;

// A track that rolls, climbs out west, circles at 2,000 ft and glides back
// east to the field; `delay` shifts it in time and `radius` sets its circle.
ObjectTrack Flight(std::uint32_t id, TrackRole role, const std::string& name, const std::string& colour, double delay,
                   double radiusArc, double fieldElevation) {
    ObjectTrack track;
    track.id = id;
    track.role = role;
    track.name = name;
    track.colour = colour;
    track.modelFile = role == TrackRole::kGlider ? "buddy_gglider1.boy" : "";
    const double duration = 600.0;
    for (double t = 0.0; t <= duration; t += kSampleSeconds) {
        TrackSample sample;
        sample.time = delay + t;
        const double f = t / duration;
        // Two full turns over the flight.
        const double angle = kTwoPi * 2.0 * f;
        // At the start and the end the second coordinate is 25 - 0 - 2 = 23, at field height;
        // halfway it is 25 - 120 - 2 = -97, at 2000 ft above the field.
        sample.position = {std::sin(angle) * radiusArc, 25.0 - 120.0 * std::sin(kPi * f) - std::cos(angle) * 2.0,
                           fieldElevation + 2000.0 * std::sin(kPi * f)};
        sample.heading = WrapTwoPi(angle + kPi / 2.0);
        sample.speed = 80.0;
        // Both limits are strict: the samples at 10 s and 590 s count as airborne, and 590.5 s is
        // the first on the ground again.
        sample.onGround = t < 10.0 || t > duration - 10.0;
        track.samples.push_back(sample);
    }
    if (role == TrackRole::kGlider) {
        // Takes the time since the track's own start, without the delay: 300 s gives index 600.
        // The event times add the delay themselves.
        const auto at = [&](double t) { return track.samples[static_cast<std::size_t>(t / kSampleSeconds)]; };
        track.events = {{FlightMoment::kAttach, delay + 5.0, at(5.0).position},
                        {FlightMoment::kRelease, delay + 300.0, at(300.0).position},
                        {FlightMoment::kTouchdown, delay + 590.0, at(590.0).position},
                        {FlightMoment::kStop, delay + 600.0, at(600.0).position}};
    }
    return track;
}

}  // namespace

FlightRecord SyntheticFlight(const SyntheticOptions& options) {
    FlightRecord record;
    record.scenarioName = "Synthetic flight";
    record.startTimeOfDay = 14.0 * 3600.0;
    record.durationSeconds = 700.0;
    record.calendarTime = 1700000000;
    const AirfieldDatabase database;
    // Copied into the record, because the database is gone when this function returns.
    record.airfield = *database.Find(kDefaultAirfieldIdent);
    const double field = record.FieldElevation();
    if (options.withThreshold) {
        const RunwayEnd* end27 = record.airfield.FindEnd("27");
        record.threshold = StartThreshold{end27->threshold, DegreesToRadians(end27->headingDegrees)};
    }
    if (options.withHill) record.hills.push_back({-40.0, -80.0, 3000.0, 800.0});
    // Tests pick objects by position, so the tow stays first and the gliders follow. The longest
    // delay, 90 s, ends its track at 690 s, inside the 700 s of the run.
    record.objects.push_back(Flight(1, TrackRole::kTowAircraft, "ZI-19-REV", "#808080", 0.0, 30.0, field));
    record.objects.push_back(Flight(2, TrackRole::kGlider, "GLD1", kFirstGliderColour, 20.0, 40.0, field));
    record.objects.push_back(Flight(3, TrackRole::kGlider, "GLD2", kSecondGliderColour, 90.0, 55.0, field));
    // Start, end and text. The first two times match the first glider: 20 + 5 = 25 s for the
    // attach and 20 + 300 = 320 s for the release. The last text holds markup and quotes to try
    // the page's escaping.
    record.notices = {{25.0, 35.0, "GLIDER #1 ATTACHED"},
                      {320.0, 330.0, "GLIDER DETACHED"},
                      {690.0, 700.0, "STOPPED ! 0.00 </script><!-- & \"quoted\""}};
    return record;
}

}  // namespace simhost::testing
