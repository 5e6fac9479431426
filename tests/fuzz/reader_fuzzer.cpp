// The reader fuzzer: TOML text through every reader simhost has for the
// files a user gives it: the airfield database, the scenario (read against
// those airfields, with the runway ends it names checked), the window file
// and the model file.
//
// An input is an airfield database's text, a NUL byte and a document's
// text; without a NUL the whole input is the document, read against the
// embedded field alone. Each reader must either refuse the document with a
// DocumentError (file, line, problem) or give a value whose every number is
// finite and within the range the reader promises, as it is used (a size in
// single precision, a whole number of frames). Any other exception, a
// crash, a sanitizer report or a value out of range is a finding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "common/toml_reader.h"
#include "scenario/scenario_parser.h"
#include "ui/window_file.h"
#include "world/airfield_database.h"
#include "world/model_file.h"

namespace {

using simhost::AirfieldDatabase;
using simhost::DocumentError;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "thermix fuzz: reader check failed: %s\n", what);
    std::abort();
}

bool Within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

void CheckPosition(const thermix::WorldPosition& position) {
    Check(Within(position.first, -100000.0, 100000.0) && Within(position.second, -100000.0, 100000.0),
          "a position on the plane");
    Check(Within(position.altitude, -1500.0, 30000.0), "an elevation");
}

void CheckAirfields(const AirfieldDatabase& airfields) {
    std::set<std::string> idents;
    for (const simhost::Airfield& airfield : airfields.All()) {
        Check(!airfield.ident.empty() && idents.insert(airfield.ident).second, "each airfield's ident once");
        CheckPosition(airfield.reference);
        std::set<std::string> ends;
        for (const simhost::Runway& runway : airfield.runways) {
            for (const simhost::RunwayEnd* end : {&runway.first, &runway.second}) {
                Check(!end->name.empty() && ends.insert(end->name).second, "each runway end's name once");
                Check(Within(end->headingDegrees, 0.0, 360.0), "a runway heading");
                CheckPosition(end->threshold);
            }
        }
    }
}

void CheckLeg(const simhost::AutopilotLeg& leg) {
    std::visit(
        [](const auto& entry) {
            using Leg = std::decay_t<decltype(entry)>;
            if constexpr (std::is_same_v<Leg, simhost::HoldLeg>) {
                Check(Within(entry.seconds, 0.0, 86400.0), "a hold's seconds");
            } else if constexpr (std::is_same_v<Leg, simhost::AltitudeLeg>) {
                Check(Within(entry.heightFeet, 0.0, 30000.0), "a climb's height");
                Check(Within(entry.rateFpm, 0.0, 20000.0) && entry.rateFpm > 0.0, "a climb's rate");
            } else if constexpr (std::is_same_v<Leg, simhost::TurnLeg>) {
                Check(Within(entry.headingDegrees, 0.0, 360.0), "a turn's heading");
            } else if constexpr (std::is_same_v<Leg, simhost::FlyToLeg>) {
                Check(Within(entry.north, -100000.0, 100000.0) && Within(entry.east, -100000.0, 100000.0),
                      "a fly-to point");
            }
        },
        leg);
}

void CheckScenario(const simhost::Scenario& scenario, const AirfieldDatabase& airfields) {
    Check(Within(scenario.startTimeOfDay, 0.0, 86400.0) && scenario.startTimeOfDay < 86400.0, "the start time");
    Check(scenario.framesPerSecond >= 1 && scenario.framesPerSecond <= 1000, "the frame rate");
    Check(Within(scenario.timeLimitSeconds, 0.0, 86400.0) && scenario.timeLimitSeconds > 0.0, "the time limit");
    Check(Within(scenario.sizeFactor, 0.0, 10.0) && scenario.sizeFactor > 0.0f, "the size factor as a float");
    Check(Within(scenario.startAlongFeet, 0.0, 20000.0), "the start along the runway");
    Check(Within(scenario.wind.speedKnots + scenario.wind.gustKnots, 0.0, 40.0), "the wind");
    Check(Within(scenario.wind.fromDegrees, 0.0, 360.0) && scenario.wind.fromDegrees < 360.0, "the wind's direction");
    Check(airfields.Find(scenario.airfield) != nullptr, "the home airfield is known");
    for (const simhost::Hill& hill : scenario.hills) {
        Check(Within(hill.radiusFeet, 0.0, 500000.0) && hill.radiusFeet > 0.0, "a hill's radius");
        Check(Within(hill.heightFeet, 0.0, 30000.0), "a hill's height");
    }
    for (const auto& [name, legs] : scenario.programs) {
        for (const simhost::AutopilotLeg& leg : legs) CheckLeg(leg);
    }
    for (const simhost::Step& step : scenario.steps) {
        Check(!step.at || Within(*step.at, 0.0, 86400.0), "a step's time");
        Check(Within(step.after, 0.0, 86400.0), "a step's delay");
        Check(!step.at || step.after == 0.0, "a step at a time waits for nothing else");
    }
}

void ReadScenario(std::string_view text, const AirfieldDatabase& airfields) {
    try {
        CheckScenario(simhost::ParseScenarioText(text, "fuzz.toml", airfields), airfields);
    } catch (const DocumentError&) {
    }
}

void ReadWindowFile(std::string_view text) {
    try {
        const simhost::WindowTemplate window = simhost::ParseWindowTemplateText(text, "fuzz.win");
        std::set<thermix::Tag> tags;
        for (const auto& popup : window.popups) Check(tags.insert(popup.tag).second, "each tag of a window once");
        for (const auto& button : window.buttons) Check(tags.insert(button.tag).second, "each tag of a window once");
    } catch (const DocumentError&) {
    }
}

void ReadModelFile(std::string_view text) {
    try {
        const simhost::ObjectModel model = simhost::ParseObjectModelText(text, "fuzz.boy");
        Check(std::isfinite(model.sizeFactor) && model.sizeFactor > 0.0f && model.sizeFactor <= 10.0f,
              "a model's size factor as a float");
        Check(simhost::IsColourText(model.colour), "a model's colour");
    } catch (const DocumentError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view document = split == std::string_view::npos ? input : input.substr(split + 1);
    AirfieldDatabase airfields;
    if (split != std::string_view::npos) {
        // A database refused leaves the embedded field alone.
        try {
            airfields.LoadText(input.substr(0, split), "airfields.toml");
        } catch (const DocumentError&) {
        }
    }
    CheckAirfields(airfields);
    ReadScenario(document, airfields);
    ReadWindowFile(document);
    ReadModelFile(document);
    return 0;
}
