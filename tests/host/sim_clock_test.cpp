#include "world/sim_clock.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

namespace simhost {
namespace {

TEST(SimClockTest, TheTimeOfDayTurnsOverAtMidnight) {
    struct Case {
        const char* name;
        double start;
        int framesPerSecond;
        int frames;
        thermix::TimeOfDayRecord record;
    } cases[] = {
        {"the start", 14.0 * 3600.0 + 59.5, 60, 0, {14, 0, 59, 0}},
        {"afternoon", 14.0 * 3600.0, 60, 90, {14, 0, 1, 0}},
        {"the last frame of the day", 86399.0, 60, 59, {23, 59, 59, 0}},
        {"midnight", 86399.0, 60, 60, {0, 0, 0, 0}},
        {"past midnight", 86399.5, 50, 75, {0, 0, 1, 0}},
        {"a start on the next day", 90061.0, 10, 5, {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimClock clock(c.start, c.framesPerSecond);
        for (int frame = 0; frame < c.frames; ++frame) clock.Advance();
        const double elapsed = static_cast<double>(c.frames) / c.framesPerSecond;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(clock.Elapsed()), std::bit_cast<std::uint64_t>(elapsed));
        const double expected = std::fmod(c.start + elapsed, kSecondsPerDay);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(clock.TimeOfDay()), std::bit_cast<std::uint64_t>(expected));
        const thermix::TimeOfDayRecord record = clock.TimeOfDayRecord();
        EXPECT_EQ(record.hours, c.record.hours);
        EXPECT_EQ(record.minutes, c.record.minutes);
        EXPECT_EQ(record.seconds, c.record.seconds);
    }
}

}  // namespace
}  // namespace simhost
