// Records a run for its pictures and flight logs: after every frame it samples the poses
// of the tow aircraft and the plug-in's objects at a steady interval (and
// keeps every whole second's pose apart, for the flight logs), notes
// the moments of each glider's flight as the glider tracker sees them, and
// the notices as the notice area shows them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "record/flight_record.h"
#include "scenario/runner.h"

namespace simhost {

struct RecordingSetup {
    std::string scenarioName;
    double startTimeOfDay = 0.0;
    std::optional<std::int64_t> calendarTime;
    // The tow aircraft's track takes this colour ("#rrggbb"), chosen by
    // whoever draws it; the gliders' take their model files' colours.
    std::string towColour;
    double sampleSeconds = 0.2;
};

class FlightRecorder : public FrameObserver {
public:
    explicit FlightRecorder(RecordingSetup setup);

    void AfterFrame(World& world, const GliderTracker& tracker, const UiState& ui) override;
    void Restart() override;

    // The record of the run so far, its tracks thinned for pictures.
    FlightRecord Finish() const;

private:
    struct Recording {
        ObjectTrack track;
        TrackSample latest;  // the newest pose, sampled or not
        std::size_t momentsNoted = 0;
        std::uint32_t nameChanges = 0;  // the object's count when its name was last copied
    };

    // The frame being recorded: its time, and whether it is one that is
    // sampled and one that ends a whole second.
    struct Moment {
        double time = 0.0;
        bool sample = false;
        bool wholeSecond = false;
    };

    void Start(const World& world);
    void StartRecording(const SimObject& object, TrackRole role, const Moment& moment);
    static void FollowName(Recording& recording, const SimObject& object);
    void Observe(const SimObject& object, TrackRole role, const Moment& moment);
    void NoteMoments(const GliderTracker& tracker);
    // The next of the glider's moments, which it has reached.
    static void NoteMoment(const GliderHistory& history, Recording& recording);
    void NoteNotices(const NoticeArea& notices, double frameTime);

    double sampleSeconds_;
    std::string towColour_;
    FlightRecord record_;
    std::map<std::uint32_t, Recording> recordings_;  // by object id, in creation order
    // The same recordings by object id (null for none) and at the index of
    // each glider's history in the tracker (null until found).
    std::vector<Recording*> recordingById_;
    std::vector<Recording*> recordingByHistory_;
    std::size_t momentsSeen_ = 0;    // the tracker's count of moments reached at the last look
    bool recordingMissing_ = false;  // a history then had no recording
    std::uint64_t framesPerSecond_ = 1;
    std::uint64_t framesPerSample_ = 1;
    std::size_t noticesSeen_ = 0;
    bool noticeOnScreen_ = false;
    bool started_ = false;
};

}  // namespace simhost
