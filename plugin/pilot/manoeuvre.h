// The next manoeuvre a behaviour chooses for a glider. The pilot's
// behaviours hand it back by value and the pilot record stores its three
// fields in this order.
#pragma once

namespace thermix {

struct Manoeuvre {
    double duration;  // seconds to hold the heading once reached
    double heading;   // radians
    double side;      // 0.0 turns with increasing heading, 1.0 with decreasing
};
static_assert(sizeof(Manoeuvre) == 24);

}  // namespace thermix
