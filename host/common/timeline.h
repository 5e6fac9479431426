// The run's timeline: one line per event, stamped with the simulated time
// of day. A run of notices that replace each other frame by frame is shown
// as its first and its last line with the count, unless every notice is
// asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/console.h"

namespace simhost {

enum class EventKind { kPlugin, kUi, kKey, kNotice, kBrake, kObject, kTow, kFlight, kAutopilot, kHost, kScenario };

class Timeline {
public:
    // A null console writes nothing (a quiet run).
    Timeline(Console* console, bool everyNotice);

    // The time stamp for the events that follow.
    void SetTime(double timeOfDaySeconds, std::uint64_t frame);
    void Event(EventKind kind, std::string_view text);
    void Notice(std::string_view text);
    // Ends an open run of notices (at the end of the run).
    void Flush();

private:
    void Write(EventKind kind, double timeOfDay, std::string_view text);
    void CloseNoticeRun();

    Console* console_;
    bool everyNotice_;
    double time_ = 0.0;
    std::uint64_t frame_ = 0;
    bool runOpen_ = false;
    std::uint64_t runLastFrame_ = 0;
    std::uint64_t runCount_ = 0;
    double runFirstTime_ = 0.0;
    double runLastTime_ = 0.0;
    std::string runLast_;
};

// "14:03:25.43"
std::string TimeOfDayText(double secondsSinceMidnight);

}  // namespace simhost
