#include "kit/angle_wrap.h"

#include <cmath>

namespace thermix::kit {

double WrapOutsideFullTurn(double radians) {
    const double remainder = std::fmod(radians, kFullTurn);
    return remainder < 0.0 ? AddOneTurn(remainder) : remainder;
}

}  // namespace thermix::kit
