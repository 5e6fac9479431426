// `simhost sweep` in a build without Cairo (and, on Windows, without fork):
// a sweep flies each run in a forked process of its own and draws sweep.png
// with Cairo, so the command is refused before anything is flown.
#include <stdexcept>

#include "sweep/sweep_merge.h"
#include "sweep/sweep_runner.h"

namespace simhost {

int RunSweep(const SweepSetup&, std::FILE*, std::FILE*) {
    throw std::invalid_argument(
        "this build of simhost has no sweep (it draws sweep.png with Cairo); it flies single runs");
}

int MergeSweep(const std::vector<std::filesystem::path>&, const std::filesystem::path&, std::FILE*) {
    throw std::invalid_argument(
        "this build of simhost has no sweep (it draws sweep.png with Cairo); it merges no shards");
}

}  // namespace simhost
