// Reading scenario files. A scenario with any error is refused whole: the
// DocumentError lists each problem as file:line: what is wrong.
#pragma once

#include <string>
#include <string_view>

#include "scenario/scenario.h"
#include "scenario/scenario_settings.h"
#include "world/airfield.h"

namespace simhost {

Scenario LoadScenarioFile(const std::string& path);
// The file with numbers set from outside it (see ScenarioSetting).
Scenario LoadScenarioFile(const std::string& path, const std::vector<ScenarioSetting>& settings);
Scenario ParseScenarioText(std::string_view text, const std::string& sourceName);

// Checks the runway ends the scenario names against its airfield; throws
// DocumentError.
void CheckScenarioAgainstAirfield(const Scenario& scenario, const Airfield& airfield);

// "14:05:30", "5:30" or "90" (seconds); nothing for anything else.
std::optional<double> ParseClockText(std::string_view text);

}  // namespace simhost
