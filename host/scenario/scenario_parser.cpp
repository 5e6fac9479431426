#include "scenario/scenario_parser.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "common/toml_reader.h"
#include "ui/tag_text.h"
#include "world/file_ranges.h"
#include "world/home_airfield.h"
#include "world/sim_clock.h"

namespace simhost {
namespace {

// The strongest wind a scenario may set: the tow aircraft climbs at about
// 65 kt and must still make headway against it.
constexpr double kStrongestWindKnots = 40.0;
constexpr Range kFrameRate{1.0, 1000.0, "frames per second"};
constexpr Range kTimeLimitSeconds = Above(0.0, 86400.0, "seconds");
constexpr Range kAirportSearchMiles{0.0, 1000.0, "nautical miles"};
constexpr std::size_t kMostHills = 1000;
constexpr Range kHillRadiusFeet = Above(0.0, 500000.0, "ft");
constexpr Range kHillHeightFeet{0.0, 30000.0, "ft"};
constexpr Range kClimbRateFpm = Above(0.0, 20000.0, "ft/min");
constexpr Range kGliderCount{0.0, 1000.0, "gliders"};

// A number of a table, read into its field when it lies within its range.
struct NumberField {
    const char* key;
    double* field;
    Range range;
};

class ScenarioReader {
public:
    ScenarioReader(const toml::table& document, const std::string& source, const AirfieldDatabase& airfields)
        : document_(document), problems_(source), airfields_(airfields), home_(FindHomeAirfield(airfields, "")) {}

    Scenario Read();

private:
    void ReadHeader(TableReader& root);
    void ReadWorld(TableReader& root);
    void ReadHomeAirfield(TableReader& world);
    void ReadWind(TableReader& world);
    void ReadAircraft(TableReader& root);
    void ReadPerformance(TableReader& aircraft);
    void ReadPrograms(TableReader& root);
    std::optional<AutopilotLeg> ReadLeg(const toml::table& table);
    void ReadSteps(TableReader& root);
    void ReadExpected(TableReader& root);
    std::optional<Step> ReadStep(const toml::table& table);
    std::optional<Condition> ReadCondition(TableReader& step);
    std::optional<Action> ReadAction(TableReader& step);
    std::optional<double> ReadTime(TableReader& reader, std::string_view key, const Range& range);
    TurnSide ReadSide(TableReader& reader);
    void CheckRunwayEnd(TableReader& reader, std::string_view key, const std::string& end);

    const toml::table& document_;
    DocumentProblems problems_;
    const AirfieldDatabase& airfields_;
    const Airfield* home_;  // null: the file names an airfield the database lacks
    Scenario scenario_;
};

Scenario ScenarioReader::Read() {
    TableReader root(document_, "scenario file", problems_);
    root.RejectUnknownKeys({"scenario", "world", "aircraft", "programs", "step", "expect"});
    scenario_.file = problems_.Source();
    scenario_.airfield = HomeAirfieldIdent("");
    ReadHeader(root);
    ReadWorld(root);
    ReadAircraft(root);
    ReadPrograms(root);
    ReadSteps(root);
    ReadExpected(root);
    problems_.ThrowIfAny();
    return scenario_;
}

void ScenarioReader::ReadHeader(TableReader& root) {
    const toml::table* header = root.Table("scenario");
    if (header == nullptr) return;
    TableReader reader(*header, "[scenario]", problems_);
    reader.RejectUnknownKeys({"name", "description"});
    scenario_.name = reader.String("name").value_or("");
    scenario_.description = reader.String("description").value_or("");
}

std::optional<double> ScenarioReader::ReadTime(TableReader& reader, std::string_view key, const Range& range) {
    if (!reader.Has(key)) return std::nullopt;
    if (reader.Node().get(key)->is_number()) return reader.Number(key, range);
    const auto text = reader.String(key);
    if (!text) return std::nullopt;
    const auto seconds = ParseClockText(*text);
    if (!seconds) {
        reader.Problem(key, "must be a time such as \"14:05:00\" or a number of seconds: " + range.Text());
    } else if (!range.Holds(*seconds)) {
        reader.Problem(key, fmt::format("must be {} (not {})", range.Text(), *text));
        return std::nullopt;
    }
    return seconds;
}

void ScenarioReader::ReadWorld(TableReader& root) {
    const toml::table* world = root.Table("world");
    if (world == nullptr) return;
    TableReader reader(*world, "[world]", problems_);
    reader.RejectUnknownKeys({"start_time", "frame_rate", "time_limit", "airfield", "airport_search_nm",
                              "end_when_gliders_stopped", "withheld_files", "hill", "wind"});
    if (const auto start = ReadTime(reader, "start_time", kRunSeconds)) {
        if (*start >= kSecondsPerDay) reader.Problem("start_time", "must lie within the day, before 24:00:00");
        scenario_.startTimeOfDay = *start;
    }
    if (const auto rate = reader.Integer("frame_rate", kFrameRate)) scenario_.framesPerSecond = static_cast<int>(*rate);
    if (const auto limit = ReadTime(reader, "time_limit", kTimeLimitSeconds)) scenario_.timeLimitSeconds = *limit;
    ReadHomeAirfield(reader);
    scenario_.airportSearchNauticalMiles =
        reader.Number("airport_search_nm", kAirportSearchMiles).value_or(scenario_.airportSearchNauticalMiles);
    scenario_.endWhenGlidersStopped = reader.Boolean("end_when_gliders_stopped").value_or(true);
    if (const toml::array* files = reader.Array("withheld_files")) {
        for (const toml::node& file : *files) {
            if (auto name = TextOf(file, "[world]: each withheld file", problems_)) {
                scenario_.withheldFiles.insert(*std::move(name));
            }
        }
    }
    ReadWind(reader);
    if (const toml::array* hills = reader.Array("hill")) {
        if (hills->size() > kMostHills) {
            reader.Problem("hill",
                           fmt::format("holds {} hills; a scenario may have at most {}", hills->size(), kMostHills));
        }
        for (const toml::node& node : *hills) {
            if (!node.is_table()) {
                problems_.Add(&node, "[[world.hill]] must be a table");
                continue;
            }
            TableReader hill(*node.as_table(), "[[world.hill]]", problems_);
            hill.RejectUnknownKeys({"north", "east", "radius_ft", "height_ft"});
            for (const char* key : {"north", "east", "radius_ft", "height_ft"}) hill.Require(key);
            scenario_.hills.push_back({hill.Number("north", kPlaneCoordinate).value_or(0.0),
                                       hill.Number("east", kPlaneCoordinate).value_or(0.0),
                                       hill.Number("radius_ft", kHillRadiusFeet).value_or(0.0),
                                       hill.Number("height_ft", kHillHeightFeet).value_or(0.0)});
        }
    }
}

void ScenarioReader::ReadHomeAirfield(TableReader& world) {
    const auto named = world.String("airfield");
    if (!named) return;
    if (named->empty()) {
        world.Problem("airfield", fmt::format("must not be empty (without it the field is {})", HomeAirfieldIdent("")));
        return;
    }
    scenario_.airfield = HomeAirfieldIdent(*named);
    home_ = FindHomeAirfield(airfields_, *named);
    if (home_ != nullptr) return;
    std::vector<std::string> known;
    for (const Airfield& airfield : airfields_.All()) known.push_back(airfield.ident);
    world.Problem("airfield", fmt::format("names an airfield the database lacks: \"{}\" (known: {})", *named,
                                          fmt::join(known, ", ")));
}

void ScenarioReader::ReadWind(TableReader& world) {
    const toml::table* table = world.Table("wind");
    if (table == nullptr) return;
    TableReader reader(*table, "[world] wind", problems_);
    reader.RejectUnknownKeys({"from_deg", "speed_kt", "gust_kt"});
    WindSetup& wind = scenario_.wind;
    const Range windKnots{0.0, kStrongestWindKnots, "kt"};
    const NumberField fields[] = {{"from_deg", &wind.fromDegrees, kHeadingDegrees},
                                  {"speed_kt", &wind.speedKnots, windKnots},
                                  {"gust_kt", &wind.gustKnots, windKnots}};
    for (const NumberField& entry : fields) {
        if (const auto value = reader.Number(entry.key, entry.range)) *entry.field = *value;
    }
    if (wind.fromDegrees >= 360.0) reader.Problem("from_deg", "must be less than 360");
    if (wind.speedKnots + wind.gustKnots > kStrongestWindKnots) {
        reader.Problem(wind.gustKnots > 0.0 ? "gust_kt" : "speed_kt",
                       fmt::format("must stay within {:.0f} kt, speed and gusts together (the tow aircraft "
                                   "must make headway against the wind)",
                                   kStrongestWindKnots));
    }
}

void ScenarioReader::ReadAircraft(TableReader& root) {
    const toml::table* aircraft = root.Table("aircraft");
    if (aircraft == nullptr) return;
    TableReader reader(*aircraft, "[aircraft]", problems_);
    reader.RejectUnknownKeys({"type", "size_factor", "start", "start_along_ft", "performance"});
    scenario_.aircraftType = reader.String("type").value_or(scenario_.aircraftType);
    scenario_.sizeFactor = reader.Float("size_factor", kSizeFactor).value_or(scenario_.sizeFactor);
    scenario_.startRunwayEnd = reader.String("start").value_or("");
    if (!scenario_.startRunwayEnd.empty()) {
        CheckRunwayEnd(reader, "start", scenario_.startRunwayEnd);
    } else if (reader.Has("start")) {
        reader.Problem(
            "start", "must not be empty (without it the aircraft starts at the first end of the field's first runway)");
    }
    scenario_.startAlongFeet = reader.Number("start_along_ft", kDistanceAlongRunwayFeet).value_or(0.0);
    ReadPerformance(reader);
}

void ScenarioReader::ReadPerformance(TableReader& aircraft) {
    const toml::table* table = aircraft.Table("performance");
    if (table == nullptr) return;
    TableReader reader(*table, "[aircraft.performance]", problems_);
    AircraftPerformance& p = scenario_.performance;
    constexpr Range kSpeed = Above(0.0, 1000.0, "ft/s");
    constexpr Range kAcceleration = Above(0.0, 100.0, "ft/s per second");
    constexpr Range kTurnRate = Above(0.0, 90.0, "degrees per second");
    const NumberField fields[] = {{"rotate_speed_fts", &p.rotateSpeed, kSpeed},
                                  {"climb_speed_fts", &p.climbSpeed, kSpeed},
                                  {"cruise_speed_fts", &p.cruiseSpeed, kSpeed},
                                  {"approach_speed_fts", &p.approachSpeed, kSpeed},
                                  {"touchdown_speed_fts", &p.touchdownSpeed, kSpeed},
                                  {"taxi_speed_fts", &p.taxiSpeed, kSpeed},
                                  {"ground_acceleration", &p.groundAcceleration, kAcceleration},
                                  {"air_acceleration", &p.airAcceleration, kAcceleration},
                                  {"braking", &p.brakingDeceleration, kAcceleration},
                                  {"climb_rate_fpm", &p.climbRateFpm, kClimbRateFpm},
                                  {"descent_rate_fpm", &p.descentRateFpm, kClimbRateFpm},
                                  {"turn_rate_dps", &p.turnRateDegreesPerSecond, kTurnRate},
                                  {"ground_turn_rate_dps", &p.groundTurnRateDegreesPerSecond, kTurnRate},
                                  // The share of climb and acceleration one unit of brake takes away.
                                  {"loss_per_brake_unit", &p.lossPerBrakeUnit, Range{0.0, 1.0}}};
    for (const auto& [key, node] : *table) {
        bool known = false;
        for (const NumberField& entry : fields) {
            if (key.str() != entry.key) continue;
            known = true;
            if (const auto value = reader.Number(entry.key, entry.range)) *entry.field = *value;
        }
        if (!known) problems_.Add(&node, fmt::format("[aircraft.performance]: unknown key '{}'", key.str()));
    }
}

TurnSide ScenarioReader::ReadSide(TableReader& reader) {
    const std::string side = reader.String("turn").value_or("shortest");
    if (side == "left") return TurnSide::kLeft;
    if (side == "right") return TurnSide::kRight;
    if (side != "shortest") reader.Problem("turn", R"(must be "left", "right" or "shortest")");
    return TurnSide::kShortest;
}

// A runway end must be one of the home airfield's (an unknown airfield is
// reported once, where it is named).
void ScenarioReader::CheckRunwayEnd(TableReader& reader, std::string_view key, const std::string& end) {
    if (home_ == nullptr || home_->FindEnd(end) != nullptr) return;
    std::vector<std::string> ends;
    for (const Runway& runway : home_->runways) ends.insert(ends.end(), {runway.first.name, runway.second.name});
    reader.Problem(key, fmt::format("names a runway end airfield {} lacks: \"{}\" (its ends: {})", home_->ident, end,
                                    fmt::join(ends, ", ")));
}

std::optional<AutopilotLeg> ScenarioReader::ReadLeg(const toml::table& table) {
    TableReader reader(table, "autopilot leg", problems_);
    reader.Require("leg");
    const std::string kind = reader.String("leg").value_or("");
    if (kind == "hold") {
        reader.RejectUnknownKeys({"leg", "seconds"});
        return HoldLeg{reader.Number("seconds", kRunSeconds).value_or(0.0)};
    }
    if (kind == "takeoff") {
        reader.RejectUnknownKeys({"leg", "height_ft"});
        return TakeoffLeg{reader.Number("height_ft", kHeightAboveFieldFeet).value_or(TakeoffLeg{}.heightFeet)};
    }
    if (kind == "climb" || kind == "descend") {
        reader.RejectUnknownKeys({"leg", "height_ft", "rate_fpm", "heading_deg", "turn"});
        reader.Require("height_ft");
        reader.Require("rate_fpm");
        return AltitudeLeg{reader.Number("height_ft", kHeightAboveFieldFeet).value_or(0.0),
                           reader.Number("rate_fpm", kClimbRateFpm).value_or(1.0),
                           reader.Number("heading_deg", kHeadingDegrees), ReadSide(reader)};
    }
    if (kind == "turn") {
        reader.RejectUnknownKeys({"leg", "heading_deg", "turn"});
        reader.Require("heading_deg");
        return TurnLeg{reader.Number("heading_deg", kHeadingDegrees).value_or(0.0), ReadSide(reader)};
    }
    if (kind == "fly_to") {
        reader.RejectUnknownKeys({"leg", "north", "east", "height_ft", "rate_fpm"});
        reader.Require("north");
        reader.Require("east");
        return FlyToLeg{reader.Number("north", kPlaneCoordinate).value_or(0.0),
                        reader.Number("east", kPlaneCoordinate).value_or(0.0),
                        reader.Number("height_ft", kHeightAboveFieldFeet),
                        reader.Number("rate_fpm", kClimbRateFpm).value_or(FlyToLeg{}.rateFpm)};
    }
    if (kind == "land" || kind == "taxi") {
        reader.RejectUnknownKeys(
            kind == "land" ? std::initializer_list<std::string_view>{"leg", "runway", "aim_ft"}
                           : std::initializer_list<std::string_view>{"leg", "runway", "along_ft", "beside_ft"});
        reader.Require("runway");
        const std::string end = reader.String("runway").value_or("");
        CheckRunwayEnd(reader, "runway", end);
        if (kind == "land") {
            return LandLeg{end, reader.Number("aim_ft", kDistanceAlongRunwayFeet).value_or(LandLeg{}.aimFeet)};
        }
        return TaxiLeg{end, reader.Number("along_ft", kDistanceAlongRunwayFeet).value_or(0.0),
                       reader.Number("beside_ft", kDistanceBesideRunwayFeet).value_or(0.0)};
    }
    if (!kind.empty()) {
        reader.Problem("leg", "must be one of hold, takeoff, climb, descend, turn, fly_to, land, taxi");
    }
    return std::nullopt;
}

void ScenarioReader::ReadPrograms(TableReader& root) {
    const toml::table* programs = root.Table("programs");
    if (programs == nullptr) return;
    for (const auto& [name, node] : *programs) {
        if (!node.is_array()) {
            problems_.Add(&node, fmt::format("[programs]: '{}' must be a list of legs", name.str()));
            continue;
        }
        std::vector<AutopilotLeg> legs;
        for (const toml::node& leg : *node.as_array()) {
            if (!leg.is_table()) {
                problems_.Add(&leg, fmt::format("[programs]: each leg of '{}' must be a table", name.str()));
                continue;
            }
            if (auto parsed = ReadLeg(*leg.as_table())) legs.push_back(std::move(*parsed));
        }
        scenario_.programs[std::string(name.str())] = std::move(legs);
    }
}

std::optional<Condition> ScenarioReader::ReadCondition(TableReader& step) {
    const toml::table* when = step.Table("when");
    if (when == nullptr) return std::nullopt;
    TableReader reader(*when, "step 'when'", problems_);
    reader.RejectUnknownKeys({"tow_height_ft", "autopilot", "gliders_released", "gliders_stopped"});
    if (when->size() != 1) {
        problems_.Add(when, "step 'when' must hold exactly one condition");
        return std::nullopt;
    }
    if (const auto height = reader.Number("tow_height_ft", kHeightAboveFieldFeet)) return TowHeightCondition{*height};
    if (const auto state = reader.String("autopilot")) {
        if (*state != "idle") reader.Problem("autopilot", "can only wait for \"idle\"");
        return AutopilotIdleCondition{};
    }
    if (const auto released = reader.Integer("gliders_released", kGliderCount)) {
        return GlidersReleasedCondition{static_cast<int>(*released)};
    }
    if (const auto stopped = reader.Integer("gliders_stopped", kGliderCount)) {
        return GlidersStoppedCondition{static_cast<int>(*stopped)};
    }
    return std::nullopt;
}

// The texts a step finds things by: an empty one would find nothing, and a
// window or popup is found by its four-character tag; either would only
// fail once the run reached the step.
void CheckNamesFound(TableReader& step) {
    const auto text = [&step](const char* key) -> std::optional<std::string> {
        const toml::node* node = step.Node().get(key);
        if (node == nullptr || !node->is_string()) return std::nullopt;
        return node->as_string()->get();
    };
    for (const char* key : {"choose", "press", "key"}) {
        if (text(key) == "") step.Problem(key, "must not be empty");
    }
    for (const char* key : {"window", "popup"}) {
        if (const auto tag = text(key); tag && !TagFromText(*tag)) step.Problem(key, "must be a four-character tag");
    }
}

std::optional<Action> ScenarioReader::ReadAction(TableReader& step) {
    int actions = 0;
    for (const char* key : {"menu", "choose", "press", "key", "fleet_reset", "reset_messages", "autopilot"}) {
        if (step.Has(key)) ++actions;
    }
    if (actions != 1) {
        problems_.Add(&step.Node(),
                      "a step needs exactly one action: menu, choose, press, key, fleet_reset, "
                      "reset_messages or autopilot");
        return std::nullopt;
    }
    // The window and popup a step names belong to its choice or button;
    // on any other step they would be dropped without a word.
    if (step.Has("popup") && !step.Has("choose")) step.Problem("popup", "belongs only to a 'choose' step");
    if (step.Has("window") && !step.Has("choose") && !step.Has("press")) {
        step.Problem("window", "belongs only to a 'choose' or 'press' step");
    }
    CheckNamesFound(step);
    if (const auto menu = step.String("menu")) {
        const std::size_t separator = menu->find('>');
        if (separator == std::string::npos) {
            step.Problem("menu", "must be \"Menu > Item\"");
            return std::nullopt;
        }
        auto trim = [](std::string text) {
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            return text;
        };
        MenuAction action{trim(menu->substr(0, separator)), trim(menu->substr(separator + 1))};
        if (action.menu.empty() || action.item.empty()) step.Problem("menu", "must name both the menu and the item");
        return action;
    }
    if (const auto line = step.String("choose")) {
        step.Require("window");
        step.Require("popup");
        return PopupChoiceAction{step.String("window").value_or(""), step.String("popup").value_or(""), *line};
    }
    if (const auto button = step.String("press")) {
        step.Require("window");
        return ButtonAction{step.String("window").value_or(""), *button};
    }
    if (const auto key = step.String("key")) return KeyAction{*key};
    // `fleet_reset = false` would be a step that does nothing.
    for (const char* flag : {"fleet_reset", "reset_messages"}) {
        const auto set = step.Boolean(flag);
        if (set && !*set) step.Problem(flag, "must be true (a step takes one action; false would be none)");
    }
    if (step.Boolean("fleet_reset").value_or(false)) return FleetResetAction{};
    if (step.Boolean("reset_messages").value_or(false)) return MessageResetAction{};
    if (const auto program = step.String("autopilot")) {
        if (scenario_.programs.count(*program) == 0) {
            step.Problem("autopilot", "names no program of [programs]");
            return std::nullopt;
        }
        return AutopilotAction{*program};
    }
    return std::nullopt;
}

std::optional<Step> ScenarioReader::ReadStep(const toml::table& table) {
    TableReader reader(table, "[[step]]", problems_);
    reader.RejectUnknownKeys({"at", "after", "when", "menu", "choose", "press", "key", "fleet_reset", "reset_messages",
                              "autopilot", "window", "popup"});
    Step step;
    step.line = table.source().begin.line;
    step.at = ReadTime(reader, "at", kRunSeconds);
    step.after = ReadTime(reader, "after", kRunSeconds).value_or(0.0);
    if (step.at && reader.Has("when")) reader.Problem("at", "cannot be combined with 'when'");
    // A step at a fixed time waits for nothing before it.
    if (step.at && reader.Has("after")) reader.Problem("after", "cannot be combined with 'at'");
    step.when = ReadCondition(reader);
    auto action = ReadAction(reader);
    if (!action) return std::nullopt;
    step.action = std::move(*action);
    return step;
}

void ScenarioReader::ReadSteps(TableReader& root) {
    const toml::array* steps = root.Array("step");
    if (steps == nullptr) return;
    for (const toml::node& node : *steps) {
        if (!node.is_table()) {
            problems_.Add(&node, "each [[step]] must be a table");
            continue;
        }
        if (auto step = ReadStep(*node.as_table())) scenario_.steps.push_back(std::move(*step));
    }
}

void ScenarioReader::ReadExpected(TableReader& root) {
    const toml::table* table = root.Table("expect");
    if (table == nullptr) return;
    TableReader reader(*table, "[expect]", problems_);
    FlightOutcome expected;
    struct CountField {
        const char* key;
        int* field;
    };
    const CountField required[] = {{"attached", &expected.attached},
                                   {"released", &expected.released},
                                   {"touched_down", &expected.touchedDown},
                                   {"stopped_on_field", &expected.stoppedOnField},
                                   {"stopped_off_field", &expected.stoppedOffField}};
    reader.RejectUnknownKeys(
        {"attached", "released", "touched_down", "stopped_on_field", "stopped_off_field", "models_without_object"});
    for (const CountField& entry : required) {
        reader.Require(entry.key);
        if (const auto count = reader.Integer(entry.key, kGliderCount)) *entry.field = static_cast<int>(*count);
    }
    if (const auto count = reader.Integer("models_without_object", kGliderCount)) {
        expected.modelsWithoutObject = static_cast<int>(*count);
    }
    scenario_.expected = expected;
}

}  // namespace

namespace {

// Digits, and for the seconds a fraction after a point: no sign, exponent,
// space or other spelling that from_chars would take ("-0" read as 0 made
// "-0:00:01" one second).
bool IsClockPart(std::string_view part, bool seconds) {
    const std::size_t point = seconds ? part.find('.') : std::string_view::npos;
    const std::string_view whole = part.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : part.substr(point + 1);
    const auto digits = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(whole) && (point == std::string_view::npos || digits(fraction));
}

}  // namespace

std::optional<double> ParseClockText(std::string_view text) {
    double total = 0.0;
    int parts = 0;
    while (true) {
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        if (!IsClockPart(part, colon == std::string_view::npos)) return std::nullopt;
        double value = 0.0;
        // Too many digits for a double is out of range, not 0.
        if (std::from_chars(part.data(), part.data() + part.size(), value).ec != std::errc()) return std::nullopt;
        if (parts > 0 && value >= 60.0) return std::nullopt;
        total = total * 60.0 + value;
        if (++parts > 3) return std::nullopt;
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    return total;
}

Scenario LoadScenarioFile(const std::string& path, const AirfieldDatabase& airfields,
                          const std::vector<ScenarioSetting>& settings) {
    toml::table document = ParseTomlFile(path);
    ApplyScenarioSettings(document, settings, path);
    return ScenarioReader(document, path, airfields).Read();
}

Scenario ParseScenarioText(std::string_view text, const std::string& sourceName, const AirfieldDatabase& airfields) {
    const toml::table document = ParseTomlText(text, sourceName);
    return ScenarioReader(document, sourceName, airfields).Read();
}

}  // namespace simhost
