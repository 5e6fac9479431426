// `simhost sweep` in the Windows build: a sweep flies each run in a forked
// process of its own and draws sweep.png with Cairo, and this build has
// neither, so the command is refused before anything is flown.
#include <stdexcept>

#include "sweep/sweep_runner.h"

namespace simhost {

int RunSweep(const SweepSetup&, std::FILE*, std::FILE*) {
    throw std::invalid_argument("simhost sweep flies each run in a forked process; this Windows build flies single runs");
}

}  // namespace simhost
