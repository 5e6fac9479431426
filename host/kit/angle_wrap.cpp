#include "kit/angle_wrap.h"

#include <cmath>
#include <numbers>

namespace thermix::kit {

double WrapToFullTurn(double radians) {
    constexpr double kFullTurn = 2.0 * std::numbers::pi;
    double wrapped = std::fmod(radians, kFullTurn);
    if (wrapped < 0.0) wrapped += kFullTurn;
    if (wrapped >= kFullTurn) wrapped = 0.0;
    return wrapped;
}

}  // namespace thermix::kit
