#include "pictures/flight_title.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "world/sim_clock.h"

namespace simhost {

std::string ClockText(double secondsSinceMidnight) {
    const auto seconds = static_cast<long long>(std::floor(std::fmod(secondsSinceMidnight, kSecondsPerDay)));
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string SimulatedTimeText(const FlightRecord& record) {
    const auto length = static_cast<long long>(std::floor(record.durationSeconds));
    const std::string span = length >= 3600 ? fmt::format("{} h {:02} min", length / 3600, length / 60 % 60)
                             : length >= 60 ? fmt::format("{} min {:02} s", length / 60, length % 60)
                                            : fmt::format("{} s", length);
    return fmt::format("simulated {} to {} ({})", ClockText(record.startTimeOfDay),
                       ClockText(record.startTimeOfDay + record.durationSeconds), span);
}

std::string CalendarTimeText(const FlightRecord& record) {
    if (!record.calendarTime) return {};
    // The date by whole days, so no step converts to a finer unit that a
    // large time would overflow.
    const std::chrono::sys_seconds when{std::chrono::seconds{*record.calendarTime}};
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(when);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{when - day};
    return fmt::format("calendar time {} ({:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC)", *record.calendarTime,
                       static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), time.hours().count(), time.minutes().count(),
                       time.seconds().count());
}

std::string TitleText(const FlightRecord& record) {
    return record.scenarioName.empty() ? std::string("simhost run") : record.scenarioName;
}

std::string SubtitleText(const FlightRecord& record) {
    const std::string calendar = CalendarTimeText(record);
    return calendar.empty() ? SimulatedTimeText(record) : SimulatedTimeText(record) + " \u00b7 " + calendar;
}

}  // namespace simhost
