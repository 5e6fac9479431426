// Numbers of a scenario set from outside its file (the command line's
// --set, a sweep's --vary), applied to the file's document before it is
// read, so that they are checked as the file's own values are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

namespace simhost {

// `key` is a dotted path in the file ("world.wind.speed_kt"); a path that
// does not start with one of the file's sections is taken as one of
// [world], so "wind.speed_kt" names the same number.
struct ScenarioSetting {
    std::string key;
    double value = 0.0;
};

// The key with its section spelled out: "wind.speed_kt" → "world.wind.speed_kt".
std::string FullSettingKey(std::string_view key);

// "KEY=NUMBER"; throws std::invalid_argument saying what is wrong.
ScenarioSetting ParseScenarioSetting(std::string_view text);

// Sets each number in the document, making the tables on its path where
// they are missing. Throws DocumentError for a path through something
// that is not a table, or onto a value that is not a number.
void ApplyScenarioSettings(toml::table& document, const std::vector<ScenarioSetting>& settings,
                           const std::string& source);

// The number as the command line and the sweep's files write it: the
// shortest text that reads back as the same number.
std::string SettingValueText(double value);

}  // namespace simhost
