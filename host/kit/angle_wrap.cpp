#include "kit/angle_wrap.h"

#include <cmath>

namespace thermix::kit {

double WrapOutsideFullTurn(double radians) {
    double wrapped = std::fmod(radians, kFullTurn);
    if (wrapped < 0.0) wrapped += kFullTurn;
    if (wrapped >= kFullTurn) wrapped = 0.0;
    return wrapped;
}

}  // namespace thermix::kit
