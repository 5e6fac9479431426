// Angles brought into one full turn, as a host answers WrapAngle.
#pragma once

#include <numbers>

namespace thermix::kit {

inline constexpr double kFullTurn = 2.0 * std::numbers::pi;

// The remainder of an angle outside [0, 2 pi) brought into it.
double WrapOutsideFullTurn(double radians);

// A negative remainder, within one turn below zero, brought into [0, 2 pi)
// by one turn: a tiny one, whose sum rounds to exactly 2 pi, gives 0.
inline double AddOneTurn(double negativeRemainder) {
    const double wrapped = negativeRemainder + kFullTurn;
    return wrapped >= kFullTurn ? 0.0 : wrapped;
}

// `radians` brought into [0, 2 pi). A tiny negative angle, whose remainder
// plus 2 pi rounds to exactly 2 pi, gives 0. An angle already within the
// turn, the common case, is what the remainder would give back (-0
// included). So is an angle within one turn below zero, as a difference of
// two headings or an arc tangent is: fmod gives it back unchanged, so it
// only needs the turn added.
inline double WrapToFullTurn(double radians) {
    if (radians >= 0.0 && radians < kFullTurn) return radians;
    if (radians < 0.0 && radians > -kFullTurn) return AddOneTurn(radians);
    return WrapOutsideFullTurn(radians);
}

}  // namespace thermix::kit
