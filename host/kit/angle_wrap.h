// Angles brought into one full turn, as a host answers WrapAngle.
#pragma once

namespace thermix::kit {

// `radians` brought into [0, 2 pi). A tiny negative angle, whose remainder
// plus 2 pi rounds to exactly 2 pi, gives 0.
double WrapToFullTurn(double radians);

}  // namespace thermix::kit
