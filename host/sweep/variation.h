// A scenario number a sweep varies: --vary KEY=FROM:TO:STEP, the values
// FROM, FROM + STEP, ... up to TO.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scenario/scenario_settings.h"
#include "world/wind.h"

namespace simhost {

struct Variation {
    std::string key;  // as given ("wind.speed_kt")
    std::vector<double> values;
};

// The most values one variation may take.
inline constexpr std::size_t kMostVariedValues = 1000;

// Throws std::invalid_argument saying what is wrong.
Variation ParseVariation(std::string_view text);

// The winds a sweep's runs fly, as the sweep announces them: "Wind from
// 000° at 0 to 15 kt, ...", or nothing when every run is calm. A sweep
// that keeps one direction says so and how to vary it.
std::string DescribeSweepWinds(const std::vector<WindSetup>& winds, bool directionVaried);

// The combinations of the variations' values: run i of a sweep flies
// combination i modulo their number, the first variation changing
// slowest. One empty combination when nothing is varied.
class VariationGrid {
public:
    // Throws std::invalid_argument when two variations name the same key.
    explicit VariationGrid(std::vector<Variation> variations);

    std::size_t Size() const { return size_; }
    const std::vector<Variation>& Variations() const { return variations_; }
    std::vector<ScenarioSetting> SettingsOfRun(std::size_t run) const;

private:
    std::vector<Variation> variations_;
    std::size_t size_ = 1;
};

}  // namespace simhost
