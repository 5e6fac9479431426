#include "pictures/replay_data.h"

#include <cmath>
#include <utility>

#include "pictures/flight_title.h"
#include "pictures/map_view.h"
#include "pictures/picture_conventions.h"
#include "pictures/terrain_relief.h"

namespace simhost {
namespace {

using nlohmann::json;

// The page's relief grid is coarser than the plot's: it is shaded smooth.
constexpr int kReliefColumns = 200;

// An empty array with room for `count` elements, filled without growing.
json ArrayFor(std::size_t count) {
    json array = json::array();
    array.get_ref<json::array_t&>().reserve(count);
    return array;
}

double Rounded(double value, double unit) { return std::round(value / unit) * unit; }
double Arc(double arcSeconds) { return Rounded(arcSeconds, 0.001); }

json PointOf(const WorldPosition& position) { return {{"north", Arc(position.first)}, {"east", Arc(position.second)}}; }

json BoundsOf(const WorldBounds& bounds) {
    return {{"minNorth", Arc(bounds.minNorth)},
            {"maxNorth", Arc(bounds.maxNorth)},
            {"minEast", Arc(bounds.minEast)},
            {"maxEast", Arc(bounds.maxEast)}};
}

json AirfieldOf(const Airfield& airfield) {
    json runways = json::array();
    for (const Runway& runway : airfield.runways) {
        json ends = json::array();
        for (const RunwayEnd* end : {&runway.first, &runway.second}) {
            json point = PointOf(end->threshold);
            point["name"] = end->name;
            ends.push_back(point);
        }
        runways.push_back({{"name", runway.name}, {"ends", ends}});
    }
    return {{"name", airfield.name},
            {"stripHalfWidthFeet", airfield.stripHalfWidthFeet},
            {"stripOverrunFeet", airfield.stripOverrunFeet},
            {"runwayWidthFeet", kRunwayWidthFeet},
            {"runways", runways}};
}

json CircuitOf(const FlightRecord& record) {
    if (!record.threshold) return nullptr;
    const StartThreshold& threshold = *record.threshold;
    const CircuitPoints points = CircuitPointsOf(threshold, record.objects);
    const RunwayEnd* end = NearestRunwayEnd(record.airfield, threshold.position);
    json thresholdPoint = PointOf(threshold.position);
    thresholdPoint["heading"] = Rounded(threshold.heading, 0.0001);
    thresholdPoint["label"] = end != nullptr ? "threshold " + end->name : "threshold";
    json aim = PointOf(points.aimPoint);
    aim["label"] = "aim point";
    json patterns = json::array();
    for (const bool left : {true, false}) {
        if (points.flownOnLeft && *points.flownOnLeft != left) continue;
        json pattern = PointOf(left ? points.leftPatternPoint : points.rightPatternPoint);
        pattern["label"] = points.flownOnLeft ? "pattern point"
                           : left             ? "pattern point (left)"
                                              : "pattern point (right)";
        patterns.push_back(pattern);
    }
    return {{"threshold", thresholdPoint}, {"aimPoint", aim}, {"patternPoints", patterns}};
}

json ReliefJson(const FlightRecord& record, const WorldBounds& bounds) {
    const std::optional<TerrainRelief> relief = ReliefOf(record, bounds, kReliefColumns);
    if (!relief) return nullptr;
    json bands = ArrayFor(relief->heights.size());
    for (const double height : relief->heights)
        bands.push_back(static_cast<int>(std::floor(height / relief->intervalFeet)));
    json levels = json::array();
    for (const ContourLevel& level : relief->levels) {
        json segments = json::array();
        for (const ContourSegment& segment : level.segments) {
            for (const WorldPosition* end : {&segment.from, &segment.to}) {
                segments.push_back(Arc(end->first));
                segments.push_back(Arc(end->second));
            }
        }
        levels.push_back({{"height", level.heightFeet}, {"segments", segments}});
    }
    return {{"bounds", BoundsOf(relief->bounds)},
            {"columns", relief->columns},
            {"rows", relief->rows},
            {"intervalFeet", relief->intervalFeet},
            {"bands", bands},
            {"levels", levels}};
}

json TrackOf(const ObjectTrack& track, const Airfield& airfield) {
    const double fieldElevation = airfield.Elevation();
    const std::size_t count = track.samples.size();
    json times = ArrayFor(count), norths = ArrayFor(count), easts = ArrayFor(count), heights = ArrayFor(count),
         headings = ArrayFor(count), speeds = ArrayFor(count), grounded = ArrayFor(count);
    for (const TrackSample& sample : track.samples) {
        times.push_back(Rounded(sample.time, 0.01));
        norths.push_back(Arc(sample.position.first));
        easts.push_back(Arc(sample.position.second));
        heights.push_back(Rounded(sample.position.altitude - fieldElevation, 0.1));
        headings.push_back(Rounded(sample.heading, 0.001));
        speeds.push_back(Rounded(sample.speed, 0.1));
        grounded.push_back(sample.onGround ? 1 : 0);
    }
    json events = json::array();
    for (const FlightEvent& event : track.events) {
        json point = PointOf(event.position);
        point["moment"] = MomentName(event.moment);
        point["time"] = Rounded(event.time, 0.01);
        point["height"] = Rounded(event.position.altitude - fieldElevation, 0.1);
        if (event.moment == FlightMoment::kTouchdown || event.moment == FlightMoment::kStop) {
            point["onField"] = airfield.IsOnField(event.position);
        }
        if (event.moment == FlightMoment::kTouchdown) {
            point["aimFeet"] = Rounded(HorizontalDistanceFeet(event.position, airfield.NearestAimPoint(event.position)),
                                       1.0);
        }
        events.push_back(std::move(point));
    }
    json object = {{"id", track.id},
                   {"name", track.name},
                   {"role", track.role == TrackRole::kTowAircraft ? "tow" : "glider"},
                   {"model", track.modelFile},
                   {"colour", track.colour}};
    // Moved in, not copied as an initializer list would (the keys are
    // written in their order whichever way they come).
    object["t"] = std::move(times);
    object["n"] = std::move(norths);
    object["e"] = std::move(easts);
    object["h"] = std::move(heights);
    object["hd"] = std::move(headings);
    object["v"] = std::move(speeds);
    object["g"] = std::move(grounded);
    object["events"] = std::move(events);
    return object;
}

}  // namespace

json ReplayDataOf(const FlightRecord& record) {
    const WorldBounds bounds = MapBoundsOf(record);
    json objects = json::array();
    for (const ObjectTrack& track : record.objects) objects.push_back(TrackOf(track, record.airfield));
    json notices = json::array();
    for (const ShownNotice& notice : record.notices) {
        notices.push_back(
            {{"time", Rounded(notice.time, 0.01)}, {"until", Rounded(notice.until, 0.01)}, {"text", notice.text}});
    }
    json data = {{"title", TitleText(record)},
                 {"subtitle", SubtitleText(record)},
                 {"startTimeOfDay", record.startTimeOfDay},
                 {"duration", Rounded(record.durationSeconds, 0.01)},
                 {"feetPerArcSecond", kFeetPerArcSecond},
                 {"circuitHeightFeet", kCircuitHeightFeet},
                 {"bounds", BoundsOf(bounds)},
                 {"airfield", AirfieldOf(record.airfield)},
                 {"circuit", CircuitOf(record)}};
    data["relief"] = ReliefJson(record, bounds);
    data["objects"] = std::move(objects);
    data["notices"] = std::move(notices);
    if (!record.wind.Calm()) {
        data["wind"] = {{"fromDeg", record.wind.fromDegrees},
                        {"speedKt", record.wind.speedKnots},
                        {"gustKt", record.wind.gustKnots},
                        {"text", DescribeWind(record.wind)}};
    }
    return data;
}

}  // namespace simhost
