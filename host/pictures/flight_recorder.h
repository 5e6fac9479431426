// Records a run for its pictures: after every frame it samples the poses
// of the tow aircraft and the plug-in's objects at a steady interval (and
// keeps every whole second's pose apart, for the flight logs), notes
// the moments of each glider's flight as the glider tracker sees them, and
// the notices as the notice area shows them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "pictures/flight_record.h"
#include "scenario/runner.h"

namespace simhost {

struct RecordingSetup {
    std::string scenarioName;
    double startTimeOfDay = 0.0;
    std::optional<std::int64_t> calendarTime;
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
        std::optional<TrackSample> latest;  // the newest pose, sampled or not
        std::size_t momentsNoted = 0;
    };

    // The frame being recorded: its time, and whether it is one that is
    // sampled and one that ends a whole second.
    struct Moment {
        double time = 0.0;
        bool sample = false;
        bool wholeSecond = false;
    };

    void Start(const World& world);
    void Observe(const SimObject& object, TrackRole role, const Moment& moment);
    void NoteMoments(const GliderTracker& tracker);
    void NoteNotices(const NoticeArea& notices, double frameTime);

    double sampleSeconds_;
    FlightRecord record_;
    std::map<std::uint32_t, Recording> recordings_;  // by object id, in creation order
    std::size_t noticesSeen_ = 0;
    bool noticeOnScreen_ = false;
    bool started_ = false;
};

}  // namespace simhost
