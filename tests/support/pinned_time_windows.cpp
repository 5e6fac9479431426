// The pinned clock on Windows and the rewriting of import tables that
// routes a module's time() to it (pinned_time_windows.h).
#include "pinned_time_windows.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kit/windows_loading.h"
#include "pinned_time.h"

namespace thermix::test {
namespace {

std::atomic<bool> pinned{false};
std::atomic<std::int64_t> pinnedSeconds{0};

// Seconds since 1970-01-01 00:00:00 UTC from the system clock, which counts
// 100 ns steps since 1601-01-01.
std::int64_t RealClockSeconds() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    constexpr std::uint64_t kTicksFrom1601To1970 = 116444736000000000ULL;
    constexpr std::uint64_t kTicksPerSecond = 10000000ULL;
    return static_cast<std::int64_t>((ticks - kTicksFrom1601To1970) / kTicksPerSecond);
}

std::int64_t ClockSeconds() { return pinned ? pinnedSeconds.load() : RealClockSeconds(); }

// The test executable's own imports follow the pinned clock too, from the
// first pin on.
void RedirectExecutableOnce() {
    static const bool redirected = [] {
        std::string error;
        if (RedirectCalendarTime(GetModuleHandleA(nullptr), error)) return true;
        std::fprintf(stderr, "cannot pin the test executable's calendar time: %s\n", error.c_str());
        std::abort();
    }();
    static_cast<void>(redirected);
}

}  // namespace

bool RedirectCalendarTime(HMODULE module, std::string& error) {
    return thermix::kit::windows::RedirectCalendarTime<&ClockSeconds>(module, error);
}

bool PointAtPinnedTime(void* module, std::string& error) {
    return RedirectCalendarTime(static_cast<HMODULE>(module), error);
}

void PinCalendarTime(std::time_t seconds) {
    RedirectExecutableOnce();
    pinnedSeconds = static_cast<std::int64_t>(seconds);
    pinned = true;
}

void UnpinCalendarTime() { pinned = false; }

std::optional<std::time_t> PinnedCalendarTime() {
    if (!pinned) return std::nullopt;
    return static_cast<std::time_t>(pinnedSeconds.load());
}

}  // namespace thermix::test
