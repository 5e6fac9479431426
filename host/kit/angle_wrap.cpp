#include "kit/angle_wrap.h"

#include <cmath>
#include <numbers>

namespace thermix::kit {

double WrapToFullTurn(double radians) {
    constexpr double kFullTurn = 2.0 * std::numbers::pi;
    // An angle already within the turn, the common case, is what fmod
    // would give back (-0 included).
    if (radians >= 0.0 && radians < kFullTurn) return radians;
    double wrapped = std::fmod(radians, kFullTurn);
    if (wrapped < 0.0) wrapped += kFullTurn;
    if (wrapped >= kFullTurn) wrapped = 0.0;
    return wrapped;
}

}  // namespace thermix::kit
