#include "sweep/run_rows.h"

#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "scenario/scenario_settings.h"

namespace simhost {
namespace {

constexpr const char* kLeadingColumns[] = {"run", "calendar_time"};
// clang-format off
constexpr const char* kGliderColumns[] = {
    "glider",          "model",          "tow_s",          "release_height_ft", "free_flight_s",
    "touchdown_north", "touchdown_east", "aim_distance_ft", "roll_out_ft",      "landed",
    "stop_north",      "stop_east",      "closest_glider_ft", "closest_tow_ft",
    "touchdown_on",    "outcome",        "touchdown_heading_off_deg", "touchdown_ground_speed_kt",
    "roll_out_straight_ft", "opposite_traffic_ft", "opposite_traffic_with"};
// clang-format on

std::string Fixed(const std::optional<double>& value, int decimals) {
    if (!value) return "";
    // Rounded once here, so that the text reads back as the number written.
    return fmt::format("{:.{}f}", *value, decimals);
}

// A name as a field: the plug-in's names hold no separators, but one that
// did must not shift the columns.
std::string Plain(std::string text) {
    for (char& c : text) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r') c = '_';
    }
    return text;
}

std::string PlaceWord(const std::optional<TouchdownPlace>& place) { return place ? TouchdownPlaceName(*place) : ""; }

std::string OutcomeWord(const std::optional<LandingOutcome>& outcome) {
    return outcome ? LandingOutcomeName(*outcome) : "";
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

template <typename Number>
Number ParseNumber(const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(fmt::format("'{}' is not a number", text));
    }
    return value;
}

std::optional<double> ParseOptional(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return ParseNumber<double>(text);
}

Landing ParseLanding(const std::string& text) {
    for (const Landing landing : {Landing::kField, Landing::kOut, Landing::kNone, Landing::kError}) {
        if (text == LandingName(landing)) return landing;
    }
    throw std::invalid_argument(fmt::format("'{}' is no landing", text));
}

std::optional<double> Difference(const std::optional<double>& later, const std::optional<double>& earlier) {
    if (!later || !earlier) return std::nullopt;
    return *later - *earlier;
}

}  // namespace

const char* LandingName(Landing landing) {
    switch (landing) {
        case Landing::kField: return "field";
        case Landing::kOut: return "out";
        case Landing::kNone: return "none";
        case Landing::kError: return "error";
    }
    return "none";
}

std::string RunRowHeader(const std::vector<std::string>& variedKeys) {
    std::vector<std::string> columns(std::begin(kLeadingColumns), std::end(kLeadingColumns));
    columns.insert(columns.end(), variedKeys.begin(), variedKeys.end());
    columns.insert(columns.end(), std::begin(kGliderColumns), std::end(kGliderColumns));
    return fmt::format("{}", fmt::join(columns, ","));
}

std::string RunRowText(const RunRow& row) {
    std::vector<std::string> fields{std::to_string(row.run), std::to_string(row.calendarTime)};
    for (const double value : row.varied) fields.push_back(SettingValueText(value));
    fields.insert(fields.end(),
                  {Plain(row.glider), Plain(row.model), Fixed(row.towSeconds, 2), Fixed(row.releaseHeightFeet, 1),
                   Fixed(row.freeFlightSeconds, 2), Fixed(row.touchdownNorth, 3), Fixed(row.touchdownEast, 3),
                   Fixed(row.aimDistanceFeet, 1), Fixed(row.rollOutFeet, 1), LandingName(row.landing),
                   Fixed(row.stopNorth, 3), Fixed(row.stopEast, 3), Fixed(row.closestGliderFeet, 1),
                   Fixed(row.closestTowFeet, 1)});
    fields.insert(fields.end(),
                  {PlaceWord(row.touchdownOn), OutcomeWord(row.outcome), Fixed(row.touchdownHeadingOffDegrees, 1),
                   Fixed(row.touchdownGroundSpeedKnots, 1), Fixed(row.rollOutStraightFeet, 1),
                   Fixed(row.oppositeTrafficFeet, 1), Plain(row.oppositeTrafficWith)});
    return fmt::format("{}", fmt::join(fields, ","));
}

RunRow ParseRunRow(const std::string& line, std::size_t variedCount) {
    const std::vector<std::string> fields = SplitFields(line);
    const std::size_t expected = std::size(kLeadingColumns) + variedCount + std::size(kGliderColumns);
    if (fields.size() != expected) {
        throw std::invalid_argument(fmt::format("{} fields where a row has {}", fields.size(), expected));
    }
    RunRow row;
    std::size_t i = 0;
    row.run = ParseNumber<std::size_t>(fields[i++]);
    row.calendarTime = ParseNumber<std::int64_t>(fields[i++]);
    for (std::size_t v = 0; v < variedCount; ++v) row.varied.push_back(ParseNumber<double>(fields[i++]));
    row.glider = fields[i++];
    row.model = fields[i++];
    for (std::optional<double>* field :
         {&row.towSeconds, &row.releaseHeightFeet, &row.freeFlightSeconds, &row.touchdownNorth, &row.touchdownEast,
          &row.aimDistanceFeet, &row.rollOutFeet}) {
        *field = ParseOptional(fields[i++]);
    }
    row.landing = ParseLanding(fields[i++]);
    for (std::optional<double>* field : {&row.stopNorth, &row.stopEast, &row.closestGliderFeet, &row.closestTowFeet}) {
        *field = ParseOptional(fields[i++]);
    }
    if (const std::string& place = fields[i++]; !place.empty()) row.touchdownOn = ParseTouchdownPlace(place.c_str());
    if (const std::string& outcome = fields[i++]; !outcome.empty()) row.outcome = ParseLandingOutcome(outcome.c_str());
    for (std::optional<double>* field : {&row.touchdownHeadingOffDegrees, &row.touchdownGroundSpeedKnots,
                                         &row.rollOutStraightFeet, &row.oppositeTrafficFeet}) {
        *field = ParseOptional(fields[i++]);
    }
    row.oppositeTrafficWith = fields[i++];
    return row;
}

std::vector<RunRow> RowsOfRun(const RunReport& report, const SeparationWatch& watch, std::size_t run,
                              std::int64_t calendarTime, const std::vector<double>& varied) {
    RunRow base;
    base.run = run;
    base.calendarTime = calendarTime;
    base.varied = varied;
    if (!report.completed) {
        base.landing = Landing::kError;
        return {base};
    }
    std::vector<RunRow> rows;
    for (const GliderHistory& history : report.gliders) {
        RunRow row = base;
        row.glider = history.name;
        row.model = history.modelFile;
        row.towSeconds = Difference(history.releaseTime, history.attachTime);
        if (history.releaseTime) row.releaseHeightFeet = history.releaseHeightFeet;
        row.freeFlightSeconds = Difference(history.touchdownTime, history.releaseTime);
        if (history.touchdownTime) {
            row.touchdownNorth = history.touchdownPoint.first;
            row.touchdownEast = history.touchdownPoint.second;
            row.aimDistanceFeet = history.aimDistanceFeet;
            row.touchdownOn = TouchdownPlaceOf(history);
            row.touchdownHeadingOffDegrees = RadiansToDegrees(history.touchdownHeadingOffset);
            row.touchdownGroundSpeedKnots = history.touchdownGroundSpeed / kFeetPerSecondPerKnot;
        }
        if (history.stopTime) {
            row.rollOutFeet = history.rollOutFeet;
            row.rollOutStraightFeet = history.rollOutStraightFeet;
            row.outcome = LandingOutcomeOf(history);
            row.landing = history.stoppedOnField ? Landing::kField : Landing::kOut;
            row.stopNorth = history.stopPoint.first;
            row.stopEast = history.stopPoint.second;
        }
        const ClosestApproach closest = watch.Of(history.objectId);
        row.closestGliderFeet = closest.toGliderFeet;
        row.closestTowFeet = closest.toTowFeet;
        row.oppositeTrafficFeet = closest.oppositeTrafficFeet;
        row.oppositeTrafficWith = closest.oppositeTrafficWith;
        rows.push_back(row);
    }
    return rows;
}

}  // namespace simhost
