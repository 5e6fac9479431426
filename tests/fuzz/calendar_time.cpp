// `time` for the fuzz process, exported from the executable so that the
// loaded plug-in binds to it before the C library's: the calendar time the
// plug-in seeds its generator with is the fuzz host's answer, so an input
// draws the same numbers on every run.
#include <ctime>

#include "fuzz_host.h"

namespace {

constexpr std::time_t kOutsideAnInput = 1'000'000'000;

}  // namespace

extern "C" std::time_t time(std::time_t* out) noexcept {
    thermix::fuzz::FuzzHost* host = thermix::ServiceTable<thermix::fuzz::FuzzHost>::Bound();
    const std::time_t seconds = host != nullptr ? static_cast<std::time_t>(host->CalendarTime()) : kOutsideAnInput;
    if (out != nullptr) *out = seconds;
    return seconds;
}
