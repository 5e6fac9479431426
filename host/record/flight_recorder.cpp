#include "record/flight_recorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "record/track_thinning.h"

namespace simhost {
namespace {

// The plug-in parks its first glider, named so, on the runway threshold
// it starts from, facing along the runway.
constexpr const char* kFirstGliderName = "GLD1";

// The moments of a glider's flight in the order they come, with the
// member of its history that holds the time it reached each.
constexpr FlightMoment kMoments[] = {FlightMoment::kAttach, FlightMoment::kRelease, FlightMoment::kTouchdown,
                                     FlightMoment::kStop};
constexpr std::optional<double> GliderHistory::*kMomentTimes[] = {
    &GliderHistory::attachTime, &GliderHistory::releaseTime, &GliderHistory::touchdownTime, &GliderHistory::stopTime};

TrackSample SampleOf(const SimObject& object, double time) {
    return {time, object.position, object.attitude.heading, object.speed, object.onGround};
}

}  // namespace

FlightRecorder::FlightRecorder(RecordingSetup setup)
    : sampleSeconds_(setup.sampleSeconds), towColour_(std::move(setup.towColour)) {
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
    recordingById_.clear();
    recordingByHistory_.clear();
    momentsSeen_ = 0;
    recordingMissing_ = false;
    noticesSeen_ = 0;
    noticeOnScreen_ = false;
    started_ = false;
}

void FlightRecorder::Start(const World& world) {
    record_.airfield = world.Home();
    record_.hills = world.Ground().Hills();
    record_.wind = world.Air().Setup();
    const int framesPerSecond = world.Clock().FramesPerSecond();
    framesPerSecond_ = static_cast<std::uint64_t>(framesPerSecond);
    framesPerSample_ = static_cast<std::uint64_t>(std::max(1L, std::lround(sampleSeconds_ * framesPerSecond)));
    started_ = true;
}

void FlightRecorder::AfterFrame(World& world, const GliderTracker& tracker, const UiState& ui) {
    if (!started_) Start(world);
    const SimClock& clock = world.Clock();
    const Moment moment{clock.Elapsed(), clock.Frame() % framesPerSample_ == 0, clock.Frame() % framesPerSecond_ == 0};
    Observe(world.Objects().UserAircraft(), TrackRole::kTowAircraft, moment);
    world.Objects().ForEachModelObject([&](const SimObject& object) { Observe(object, TrackRole::kGlider, moment); });
    NoteMoments(tracker);
    NoteNotices(ui.notices, static_cast<double>(clock.Frame() - 1) / clock.FramesPerSecond());
    record_.durationSeconds = moment.time;
}

void FlightRecorder::StartRecording(const SimObject& object, TrackRole role, const Moment& moment) {
    Recording& recording = recordings_[object.id];
    if (object.id >= recordingById_.size()) recordingById_.resize(object.id + 1, nullptr);
    recordingById_[object.id] = &recording;
    ObjectTrack& track = recording.track;
    track.id = object.id;
    track.role = role;
    track.modelFile = object.modelFile;
    track.typeName = object.typeName;
    track.colour = role == TrackRole::kTowAircraft ? towColour_ : object.colour;
    FollowName(recording, object);
    if (object.name == kFirstGliderName) record_.threshold = StartThreshold{object.position, object.attitude.heading};
    recording.latest = SampleOf(object, moment.time);
    track.samples.push_back(recording.latest);
    if (moment.wholeSecond) track.fixes.push_back(recording.latest);
}

void FlightRecorder::FollowName(Recording& recording, const SimObject& object) {
    recording.nameChanges = object.nameChanges;
    // The tow aircraft goes by its type, which never changes.
    ObjectTrack& track = recording.track;
    if (track.role == TrackRole::kTowAircraft) {
        track.name = object.typeName;
    } else {
        track.name = object.name.empty() ? "object " + std::to_string(object.id) : object.name;
    }
}

void FlightRecorder::Observe(const SimObject& object, TrackRole role, const Moment& moment) {
    Recording* const recording = object.id < recordingById_.size() ? recordingById_[object.id] : nullptr;
    if (recording == nullptr) {
        StartRecording(object, role, moment);
        return;
    }
    if (recording->nameChanges != object.nameChanges) FollowName(*recording, object);
    const bool groundChanged = recording->latest.onGround != object.onGround;
    recording->latest = SampleOf(object, moment.time);
    if (moment.sample || groundChanged) recording->track.samples.push_back(recording->latest);
    if (moment.wholeSecond) recording->track.fixes.push_back(recording->latest);
}

void FlightRecorder::NoteMoments(const GliderTracker& tracker) {
    // Nothing new unless a history reached a moment since the last look, or
    // a history's recording was still to be found then.
    if (tracker.MomentsReached() == momentsSeen_ && !recordingMissing_) return;
    momentsSeen_ = tracker.MomentsReached();
    recordingMissing_ = false;
    const std::vector<GliderHistory>& histories = tracker.Histories();
    if (recordingByHistory_.size() < histories.size()) recordingByHistory_.resize(histories.size(), nullptr);
    for (std::size_t i = 0; i < histories.size(); ++i) {
        const GliderHistory& history = histories[i];
        Recording*& recording = recordingByHistory_[i];
        if (recording == nullptr) {
            const auto found = recordings_.find(history.objectId);
            if (found == recordings_.end()) {
                recordingMissing_ = true;
                continue;
            }
            recording = &found->second;
        }
        while (recording->momentsNoted < std::size(kMoments) && history.*kMomentTimes[recording->momentsNoted]) {
            NoteMoment(history, *recording);
        }
    }
}

void FlightRecorder::NoteMoment(const GliderHistory& history, Recording& recording) {
    const FlightMoment moment = kMoments[recording.momentsNoted];
    const WorldPosition where = moment == FlightMoment::kTouchdown ? history.touchdownPoint
                                : moment == FlightMoment::kStop    ? history.stopPoint
                                                                   : recording.latest.position;
    recording.track.events.push_back({moment, *(history.*kMomentTimes[recording.momentsNoted]), where});
    ++recording.momentsNoted;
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
        if (track.samples.back().time < recording.latest.time) {
            track.samples.push_back(recording.latest);
        }
        track.samples = ThinTrack(track.samples, tolerance);
        // The tow aircraft, the user's aircraft, has the first id.
        record.objects.push_back(std::move(track));
    }
    return record;
}

}  // namespace simhost
