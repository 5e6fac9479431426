#include "sweep/variation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

namespace simhost {
namespace {

double NumberIn(std::string_view text, std::string_view what, std::string_view whole) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw std::invalid_argument(fmt::format("--vary {}: {} '{}' is not a number", whole, what, text));
    }
    return value;
}

}  // namespace

Variation ParseVariation(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        throw std::invalid_argument(fmt::format("--vary {}: not KEY=FROM:TO:STEP", text));
    }
    // The key is checked as a --set key is.
    const ScenarioSetting probe = ParseScenarioSetting(fmt::format("{}=0", text.substr(0, equals)));
    std::string_view range = text.substr(equals + 1);
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t colon = range.find(':');
        if ((colon == std::string_view::npos) != (i == 2)) {
            throw std::invalid_argument(fmt::format("--vary {}: the range must be FROM:TO:STEP", text));
        }
        parts[i] = range.substr(0, colon);
        if (i < 2) range.remove_prefix(colon + 1);
    }
    const double from = NumberIn(parts[0], "FROM", text);
    const double to = NumberIn(parts[1], "TO", text);
    const double step = NumberIn(parts[2], "STEP", text);
    if (!(step > 0.0)) throw std::invalid_argument(fmt::format("--vary {}: STEP must be greater than 0", text));
    if (to < from) throw std::invalid_argument(fmt::format("--vary {}: TO must not be less than FROM", text));
    // A value within a millionth of a step of TO still counts, against
    // rounding in FROM + i × STEP.
    const double steps = std::floor((to - from) / step + 1e-6);
    if (steps + 1.0 > static_cast<double>(kMostVariedValues)) {
        throw std::invalid_argument(
            fmt::format("--vary {}: more than {} values; take a larger STEP", text, kMostVariedValues));
    }
    Variation variation{probe.key, {}};
    for (int i = 0; i <= static_cast<int>(steps); ++i) variation.values.push_back(std::min(from + i * step, to));
    return variation;
}

VariationGrid::VariationGrid(std::vector<Variation> variations) : variations_(std::move(variations)) {
    for (std::size_t i = 0; i < variations_.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (FullSettingKey(variations_[i].key) == FullSettingKey(variations_[j].key)) {
                throw std::invalid_argument(fmt::format("--vary names {} twice", variations_[i].key));
            }
        }
        size_ *= variations_[i].values.size();
        if (size_ > kMostVariedValues * kMostVariedValues) {
            throw std::invalid_argument("--vary: too many combinations of values; take larger steps");
        }
    }
}

std::vector<ScenarioSetting> VariationGrid::SettingsOfRun(std::size_t run) const {
    std::vector<ScenarioSetting> settings(variations_.size());
    std::size_t rest = run % size_;
    for (std::size_t i = variations_.size(); i-- > 0;) {
        const Variation& variation = variations_[i];
        settings[i] = {variation.key, variation.values[rest % variation.values.size()]};
        rest /= variation.values.size();
    }
    return settings;
}

std::string DescribeSweepWinds(const std::vector<WindSetup>& winds, bool directionVaried) {
    std::set<double> directions;
    double slowest = std::numeric_limits<double>::infinity();
    double fastest = 0.0;
    for (const WindSetup& wind : winds) {
        slowest = std::min(slowest, wind.speedKnots);
        fastest = std::max(fastest, wind.speedKnots);
        if (!wind.Calm()) directions.insert(wind.fromDegrees);
    }
    if (directions.empty()) return "";
    const std::string speeds = slowest == fastest ? fmt::format("{:.0f} kt", fastest)
                                                  : fmt::format("{:.0f} to {:.0f} kt", slowest, fastest);
    if (directions.size() > 1) {
        return fmt::format("Wind from {:03.0f}° to {:03.0f}° at {}", *directions.begin(), *directions.rbegin(), speeds);
    }
    std::string text = fmt::format("Wind from {:03.0f}° at {}", *directions.begin(), speeds);
    if (directionVaried) return text;
    return text + ", the same direction in every run (--vary wind.from_deg=FROM:TO:STEP varies it)";
}

}  // namespace simhost
