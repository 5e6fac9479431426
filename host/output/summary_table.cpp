#include "output/summary_table.h"

#include <cmath>

#include <fmt/format.h>

#include "common/timeline.h"
#include "observe/landing_outcome.h"
#include "world/sim_clock.h"

namespace simhost {
namespace {

std::string Duration(const std::optional<double>& from, const std::optional<double>& to) {
    if (!from || !to) return "-";
    const auto seconds = static_cast<long>(std::lround(*to - *from));
    return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

// One decimal, without the sign of a value that rounds to zero.
double OneDecimal(double value) { return std::round(value * 10.0) / 10.0 + 0.0; }

std::string Outcome(const GliderHistory& glider) {
    if (const std::optional<LandingOutcome> outcome = LandingOutcomeOf(glider)) return LandingOutcomeName(*outcome);
    std::string state;
    switch (glider.phase) {
        case GliderPhase::kParked: state = "parked"; break;
        case GliderPhase::kTowed: state = "on tow"; break;
        case GliderPhase::kFree: state = "flying"; break;
        case GliderPhase::kLanded: state = "rolling"; break;
        case GliderPhase::kStopped: break;
    }
    return glider.destroyed ? state + ", removed" : state;
}

}  // namespace

std::vector<std::string> SummaryTable(const std::vector<GliderHistory>& gliders, double startTimeOfDay) {
    constexpr const char* kRow = "{:<8} {:<19} {:>6} {:>9} {:>7} {:>22} {:>9} {:>9} {:>11}  {}";
    std::vector<std::string> lines;
    lines.push_back(fmt::format(kRow, "glider", "model", "tow", "release", "flight", "touchdown (N\", E\")", "from aim",
                                "roll-out", "stopped at", "landing"));
    for (const GliderHistory& glider : gliders) {
        const bool landed = glider.touchdownTime.has_value();
        lines.push_back(fmt::format(
            kRow, glider.name, glider.modelFile, Duration(glider.attachTime, glider.releaseTime),
            glider.releaseTime ? fmt::format("{:.0f} ft", glider.releaseHeightFeet) : "-",
            Duration(glider.releaseTime, glider.touchdownTime),
            landed ? fmt::format("({:.1f}, {:.1f})", OneDecimal(glider.touchdownPoint.first),
                                 OneDecimal(glider.touchdownPoint.second))
                   : "-",
            landed ? fmt::format("{:.0f} ft", glider.aimDistanceFeet) : "-",
            glider.stopTime ? fmt::format("{:.0f} ft", glider.rollOutFeet) : "-",
            glider.stopTime ? TimeOfDayText(std::fmod(startTimeOfDay + *glider.stopTime, kSecondsPerDay)) : "-",
            Outcome(glider)));
    }
    return lines;
}

}  // namespace simhost
