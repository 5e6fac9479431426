// frame_cost_driver STATE FRAMES: takes three gliders into STATE
// (frame_states.h) and runs FRAMES more frames in it, for counting
// instructions with callgrind (callgrind-frame-cost.sh). It prints nothing
// when all goes well.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame_states.h"

int main(int argc, char** argv) {
    using thermix::bench::FrameStates;
    const auto state = argc == 3 ? thermix::bench::StateNamed(argv[1]) : std::nullopt;
    if (!state) {
        std::fprintf(stderr, "usage: %s parked|towed|steering|holding|rolling|stopped FRAMES\n", argv[0]);
        return 2;
    }
    const unsigned long frames = std::strtoul(argv[2], nullptr, 10);
    if (frames > FrameStates::FramesItLasts(*state)) {
        std::fprintf(stderr, "%s: the state lasts at most %zu frames\n", argv[1], FrameStates::FramesItLasts(*state));
        return 2;
    }
    FrameStates fleet;
    fleet.Enter(*state);
    for (unsigned long i = 0; i < frames; ++i) fleet.Frame();
    return 0;
}
