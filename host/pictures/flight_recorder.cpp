#include "pictures/flight_recorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pictures/picture_conventions.h"
#include "pictures/track_thinning.h"

namespace simhost {
namespace {

// The plug-in parks its first glider, named so, on the runway threshold
// it starts from, facing along the runway.
constexpr const char* kFirstGliderName = "GLD1";

TrackSample SampleOf(const SimObject& object, double time) {
    return {time, object.position, object.attitude.heading, object.speed, object.onGround};
}

}  // namespace

FlightRecorder::FlightRecorder(RecordingSetup setup) : sampleSeconds_(setup.sampleSeconds) {
    record_.scenarioName = std::move(setup.scenarioName);
    record_.startTimeOfDay = setup.startTimeOfDay;
    record_.calendarTime = setup.calendarTime;
}

void FlightRecorder::Restart() {
    FlightRecord fresh;
    fresh.scenarioName = std::move(record_.scenarioName);
    fresh.startTimeOfDay = record_.startTimeOfDay;
    fresh.calendarTime = record_.calendarTime;
    record_ = std::move(fresh);
    recordings_.clear();
    noticesSeen_ = 0;
    noticeOnScreen_ = false;
    started_ = false;
}

void FlightRecorder::Start(const World& world) {
    record_.airfield = world.Home();
    record_.hills = world.Ground().Hills();
    record_.wind = world.Air().Setup();
    started_ = true;
}

void FlightRecorder::AfterFrame(World& world, const GliderTracker& tracker, const UiState& ui) {
    if (!started_) Start(world);
    const SimClock& clock = world.Clock();
    const auto everyFrames = static_cast<std::uint64_t>(
        std::max(1L, std::lround(sampleSeconds_ * clock.FramesPerSecond())));
    const Moment moment{clock.Elapsed(), clock.Frame() % everyFrames == 0,
                        clock.Frame() % static_cast<std::uint64_t>(clock.FramesPerSecond()) == 0};
    Observe(world.Objects().UserAircraft(), TrackRole::kTowAircraft, moment);
    world.Objects().ForEachModelObject(
        [&](const SimObject& object) { Observe(object, TrackRole::kGlider, moment); });
    NoteMoments(tracker);
    NoteNotices(ui.notices, static_cast<double>(clock.Frame() - 1) / clock.FramesPerSecond());
    record_.durationSeconds = moment.time;
}

void FlightRecorder::Observe(const SimObject& object, TrackRole role, const Moment& moment) {
    auto [entry, created] = recordings_.try_emplace(object.id);
    Recording& recording = entry->second;
    ObjectTrack& track = recording.track;
    if (created) {
        track.id = object.id;
        track.role = role;
        track.modelFile = object.modelFile;
        track.typeName = object.typeName;
        track.colour = role == TrackRole::kTowAircraft ? std::string(kTowColour) : object.colour;
        if (object.name == kFirstGliderName) record_.threshold = StartThreshold{object.position, object.attitude.heading};
    }
    track.name = role == TrackRole::kTowAircraft ? object.typeName
                 : object.name.empty()           ? "object " + std::to_string(object.id)
                                                 : object.name;
    const TrackSample sample = SampleOf(object, moment.time);
    const bool groundChanged = recording.latest && recording.latest->onGround != sample.onGround;
    if (created || moment.sample || groundChanged) track.samples.push_back(sample);
    if (moment.wholeSecond) track.fixes.push_back(sample);
    recording.latest = sample;
}

void FlightRecorder::NoteMoments(const GliderTracker& tracker) {
    constexpr FlightMoment kMoments[] = {FlightMoment::kAttach, FlightMoment::kRelease, FlightMoment::kTouchdown,
                                         FlightMoment::kStop};
    for (const GliderHistory& history : tracker.Histories()) {
        const auto found = recordings_.find(history.objectId);
        if (found == recordings_.end()) continue;
        Recording& recording = found->second;
        // In the order of kMoments.
        const std::optional<double> times[] = {history.attachTime, history.releaseTime, history.touchdownTime,
                                               history.stopTime};
        while (recording.momentsNoted < std::size(kMoments) && times[recording.momentsNoted]) {
            const FlightMoment moment = kMoments[recording.momentsNoted];
            const WorldPosition where = moment == FlightMoment::kTouchdown ? history.touchdownPoint
                                        : moment == FlightMoment::kStop    ? history.stopPoint
                                                                           : recording.latest->position;
            recording.track.events.push_back({moment, *times[recording.momentsNoted], where});
            ++recording.momentsNoted;
        }
    }
}

void FlightRecorder::NoteNotices(const NoticeArea& notices, double frameTime) {
    if (notices.Count() != noticesSeen_) {
        noticesSeen_ = notices.Count();
        if (noticeOnScreen_) record_.notices.back().until = frameTime;
        record_.notices.push_back({frameTime, frameTime, std::string(notices.Current(frameTime))});
        noticeOnScreen_ = true;
        return;
    }
    if (noticeOnScreen_ && notices.Current(frameTime).empty()) {
        record_.notices.back().until = frameTime;
        noticeOnScreen_ = false;
    }
}

FlightRecord FlightRecorder::Finish() const {
    FlightRecord record = record_;
    if (noticeOnScreen_) record.notices.back().until = std::max(record.notices.back().time, record.durationSeconds);
    const ThinningTolerance tolerance;
    for (const auto& [id, recording] : recordings_) {
        ObjectTrack track = recording.track;
        if (recording.latest && (track.samples.empty() || track.samples.back().time < recording.latest->time)) {
            track.samples.push_back(*recording.latest);
        }
        track.samples = ThinTrack(track.samples, tolerance);
        // The tow aircraft, the user's aircraft, has the first id.
        record.objects.push_back(std::move(track));
    }
    return record;
}

}  // namespace simhost
