// Angles brought into one full turn, as a host answers WrapAngle.
#pragma once

#include <numbers>

namespace thermix::kit {

inline constexpr double kFullTurn = 2.0 * std::numbers::pi;

// The remainder of an angle outside [0, 2 pi) brought into it.
double WrapOutsideFullTurn(double radians);

// `radians` brought into [0, 2 pi). A tiny negative angle, whose remainder
// plus 2 pi rounds to exactly 2 pi, gives 0. An angle already within the
// turn, the common case, is what the remainder would give back (-0
// included).
inline double WrapToFullTurn(double radians) {
    return radians >= 0.0 && radians < kFullTurn ? radians : WrapOutsideFullTurn(radians);
}

}  // namespace thermix::kit
