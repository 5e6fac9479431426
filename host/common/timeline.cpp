#include "common/timeline.h"

#include <cmath>

#include <fmt/format.h>

#include "common/visible_text.h"

namespace simhost {
namespace {

std::string_view KindText(EventKind kind) {
    switch (kind) {
        case EventKind::kPlugin: return "plug-in";
        case EventKind::kUi: return "ui";
        case EventKind::kKey: return "key";
        case EventKind::kNotice: return "notice";
        case EventKind::kBrake: return "brake";
        case EventKind::kObject: return "object";
        case EventKind::kTow: return "tow";
        case EventKind::kFlight: return "flight";
        case EventKind::kAutopilot: return "pilot";
        case EventKind::kHost: return "host";
        case EventKind::kScenario: return "scenario";
    }
    return "?";
}

}  // namespace

std::string TimeOfDayText(double secondsSinceMidnight) {
    const auto hundredths = static_cast<std::int64_t>(std::llround(secondsSinceMidnight * 100.0));
    const std::int64_t seconds = hundredths / 100;
    return fmt::format("{:02}:{:02}:{:02}.{:02}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60,
                       hundredths % 100);
}

Timeline::Timeline(Console* console, bool everyNotice) : console_(console), everyNotice_(everyNotice) {}

void Timeline::SetTime(double timeOfDaySeconds, std::uint64_t frame) {
    time_ = timeOfDaySeconds;
    frame_ = frame;
    if (runOpen_ && frame_ > runLastFrame_ + 1) CloseNoticeRun();
}

void Timeline::Event(EventKind kind, std::string_view text) {
    CloseNoticeRun();
    Write(kind, time_, text);
}

void Timeline::Notice(std::string_view text) {
    if (console_ == nullptr) return;
    if (everyNotice_) {
        Write(EventKind::kNotice, time_, fmt::format("\"{}\"", text));
        return;
    }
    if (runOpen_ && frame_ <= runLastFrame_ + 1) {
        ++runCount_;
        runLastFrame_ = frame_;
        runLastTime_ = time_;
        runLast_.assign(text);
        return;
    }
    CloseNoticeRun();
    Write(EventKind::kNotice, time_, fmt::format("\"{}\"", text));
    runOpen_ = true;
    runCount_ = 1;
    runLastFrame_ = frame_;
    runFirstTime_ = time_;
}

void Timeline::Flush() { CloseNoticeRun(); }

void Timeline::CloseNoticeRun() {
    if (!runOpen_) return;
    runOpen_ = false;
    if (runCount_ > 1) {
        Write(EventKind::kNotice, runLastTime_,
              fmt::format("\"{}\" (last of {} notices since {})", runLast_, runCount_, TimeOfDayText(runFirstTime_)));
    }
}

void Timeline::Write(EventKind kind, double timeOfDay, std::string_view text) {
    if (console_ == nullptr) return;
    // The text may quote the plug-in or a live client: one line, shown as it is.
    console_->WriteLine(fmt::format("{}  {:<8} {}", TimeOfDayText(timeOfDay), KindText(kind), VisibleText(text)));
}

}  // namespace simhost
