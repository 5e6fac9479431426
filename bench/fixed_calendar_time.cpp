// `time` for the measuring programs, exported from the executable so that
// the loaded plug-in binds to it: the plug-in seeds its generator with the
// calendar time, and a fixed time makes every run draw the same models,
// banks and manoeuvres, so the counts compare across runs and commits.
#include <ctime>

extern "C" std::time_t time(std::time_t* out) noexcept {
    constexpr std::time_t kFixedTime = 1'000'000'000;
    if (out != nullptr) *out = kFixedTime;
    return kFixedTime;
}
