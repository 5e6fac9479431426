// Reading scenario files. A scenario with any error is refused whole: the
// DocumentError lists each problem as file:line: what is wrong. A scenario
// is read against the airfields it will fly with: its home airfield and
// every runway end it names must be among them.
#pragma once

#include <string>
#include <string_view>

#include "scenario/scenario.h"
#include "scenario/scenario_settings.h"
#include "world/airfield_database.h"

namespace simhost {

// The file with numbers set from outside it (see ScenarioSetting).
Scenario LoadScenarioFile(const std::string& path, const AirfieldDatabase& airfields,
                          const std::vector<ScenarioSetting>& settings = {});
Scenario ParseScenarioText(std::string_view text, const std::string& sourceName, const AirfieldDatabase& airfields);

// "14:05:30", "5:30" or "90" (seconds); nothing for anything else.
std::optional<double> ParseClockText(std::string_view text);

}  // namespace simhost
