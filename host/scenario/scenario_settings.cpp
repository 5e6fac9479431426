#include "scenario/scenario_settings.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "common/toml_reader.h"

namespace simhost {
namespace {

constexpr std::string_view kSections[] = {"scenario", "world", "aircraft", "programs", "step"};

std::vector<std::string> PartsOf(std::string_view key) {
    std::vector<std::string> parts;
    while (true) {
        const std::size_t dot = key.find('.');
        parts.emplace_back(key.substr(0, dot));
        if (dot == std::string_view::npos) break;
        key.remove_prefix(dot + 1);
    }
    return parts;
}

bool IsKeyPart(std::string_view part) {
    if (part.empty()) return false;
    for (const char c : part) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

std::string FullSettingKey(std::string_view key) {
    const std::string_view first = key.substr(0, key.find('.'));
    for (const std::string_view section : kSections) {
        if (first == section) return std::string(key);
    }
    return "world." + std::string(key);
}

ScenarioSetting ParseScenarioSetting(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) throw std::invalid_argument(fmt::format("'{}' is not KEY=NUMBER", text));
    const std::string_view key = text.substr(0, equals);
    for (const std::string& part : PartsOf(key)) {
        if (!IsKeyPart(part)) {
            throw std::invalid_argument(fmt::format("'{}' is not a dotted key such as wind.speed_kt", key));
        }
    }
    const std::string_view number = text.substr(equals + 1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        throw std::invalid_argument(fmt::format("'{}' in '{}' is not a number", number, text));
    }
    return {std::string(key), value};
}

void ApplyScenarioSettings(toml::table& document, const std::vector<ScenarioSetting>& settings,
                           const std::string& source) {
    DocumentProblems problems(source);
    for (const ScenarioSetting& setting : settings) {
        const std::string key = FullSettingKey(setting.key);
        const std::vector<std::string> parts = PartsOf(key);
        toml::table* table = &document;
        std::string path;
        for (std::size_t i = 0; i + 1 < parts.size() && table != nullptr; ++i) {
            path += (path.empty() ? "" : ".") + parts[i];
            toml::node* node = table->get(parts[i]);
            if (node == nullptr) node = &table->insert(parts[i], toml::table{}).first->second;
            table = node->as_table();
            if (table == nullptr) problems.Add(node, fmt::format("set {}: '{}' is not a table", key, path));
        }
        if (table == nullptr) continue;
        const toml::node* existing = table->get(parts.back());
        if (existing != nullptr && !existing->is_number()) {
            problems.Add(existing, fmt::format("set {}: the file's value is not a number", key));
            continue;
        }
        const double whole = std::trunc(setting.value);
        if (whole == setting.value && std::abs(whole) < 9.0e15) {
            table->insert_or_assign(parts.back(), static_cast<std::int64_t>(whole));
        } else {
            table->insert_or_assign(parts.back(), setting.value);
        }
    }
    problems.ThrowIfAny();
}

std::string SettingValueText(double value) { return fmt::format("{}", value); }

}  // namespace simhost
