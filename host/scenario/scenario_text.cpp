// Readable descriptions of a scenario's conditions and actions.
#include <fmt/format.h>

#include "scenario/scenario.h"

namespace simhost {
namespace {

struct ConditionText {
    std::string operator()(const TowHeightCondition& c) const {
        return fmt::format("the tow aircraft is {:.0f} ft above the field", c.feetAboveField);
    }
    std::string operator()(const AutopilotIdleCondition&) const { return "the autopilot has flown every leg"; }
    std::string operator()(const GlidersReleasedCondition& c) const {
        return fmt::format("{} glider(s) have been released", c.count);
    }
    std::string operator()(const GlidersStoppedCondition& c) const {
        return fmt::format("{} glider(s) have stopped", c.count);
    }
};

struct ActionText {
    std::string operator()(const MenuAction& a) const { return fmt::format("menu {} > {}", a.menu, a.item); }
    std::string operator()(const PopupChoiceAction& a) const {
        return fmt::format("choose \"{}\" in popup '{}' of window '{}'", a.line, a.popup, a.window);
    }
    std::string operator()(const ButtonAction& a) const {
        return fmt::format("press '{}' in window '{}'", a.button, a.window);
    }
    std::string operator()(const KeyAction& a) const { return fmt::format("key command \"{}\"", a.command); }
    std::string operator()(const FleetResetAction&) const { return "fleet reset"; }
    std::string operator()(const MessageResetAction&) const { return "message reset"; }
    std::string operator()(const AutopilotAction& a) const {
        return fmt::format("autopilot program \"{}\"", a.program);
    }
};

}  // namespace

std::string DescribeCondition(const Condition& condition) { return std::visit(ConditionText{}, condition); }

std::string DescribeAction(const Action& action) { return std::visit(ActionText{}, action); }

}  // namespace simhost
