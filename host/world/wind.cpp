#include "world/wind.h"

#include <cmath>

#include <fmt/format.h>

#include "world/geometry.h"

namespace simhost {

std::string DescribeWind(const WindSetup& wind) {
    if (wind.Calm()) return "Calm";
    std::string text = fmt::format("Wind from {:03.0f}° at {:.0f} kt", wind.fromDegrees, wind.speedKnots);
    if (wind.gustKnots > 0.0) text += fmt::format(", gusts to {:.0f} kt", wind.speedKnots + wind.gustKnots);
    return text;
}

Wind::Wind(const WindSetup& setup, std::uint32_t seed)
    : setup_(setup),
      towardNorth_(-std::cos(DegreesToRadians(setup.fromDegrees))),
      towardEast_(-std::sin(DegreesToRadians(setup.fromDegrees))),
      engine_(seed) {
    if (setup_.gustKnots > 0.0) {
        gustFromKnots_ = DrawGustKnots();
        gustToKnots_ = DrawGustKnots();
    }
}

// The generator's raw output mapped by hand rather than by a standard
// distribution, whose results differ between standard libraries.
double Wind::DrawGustKnots() {
    constexpr double kRange = 4294967296.0;  // 2^32: mt19937 gives 32-bit values
    return setup_.gustKnots * (static_cast<double>(engine_()) / kRange);
}

void Wind::Advance(double seconds) {
    if (setup_.gustKnots <= 0.0) return;
    gustElapsed_ += seconds;
    while (gustElapsed_ >= kGustSeconds) {
        gustElapsed_ -= kGustSeconds;
        gustFromKnots_ = gustToKnots_;
        gustToKnots_ = DrawGustKnots();
    }
}

}  // namespace simhost
