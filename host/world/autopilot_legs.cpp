#include "world/autopilot_legs.h"

#include <fmt/format.h>

namespace simhost {
namespace {

const char* SideText(TurnSide side) {
    switch (side) {
        case TurnSide::kLeft: return " left";
        case TurnSide::kRight: return " right";
        case TurnSide::kShortest: break;
    }
    return "";
}

struct Describer {
    std::string operator()(const HoldLeg& leg) const {
        return leg.seconds > 0.0 ? fmt::format("hold {:.0f} s", leg.seconds) : "hold";
    }
    std::string operator()(const TakeoffLeg& leg) const { return fmt::format("take off to {:.0f} ft", leg.heightFeet); }
    std::string operator()(const AltitudeLeg& leg) const {
        std::string text = fmt::format("climb/descend to {:.0f} ft at {:.0f} ft/min", leg.heightFeet, leg.rateFpm);
        if (leg.headingDegrees) text += fmt::format(", turning{} to {:03.0f}", SideText(leg.side), *leg.headingDegrees);
        return text;
    }
    std::string operator()(const TurnLeg& leg) const {
        return fmt::format("turn{} to {:03.0f}", SideText(leg.side), leg.headingDegrees);
    }
    std::string operator()(const FlyToLeg& leg) const {
        return fmt::format("fly to ({:.1f}\", {:.1f}\")", leg.north, leg.east);
    }
    std::string operator()(const LandLeg& leg) const { return "land on runway " + leg.runwayEnd; }
    std::string operator()(const TaxiLeg& leg) const { return "taxi to runway " + leg.runwayEnd; }
};

}  // namespace

std::string DescribeLeg(const AutopilotLeg& leg) { return std::visit(Describer{}, leg); }

}  // namespace simhost
