// check_outcome SCENARIO DATA < TIMELINE
// Reads the scenario (against the data folder's airfields) and a run's
// timeline, and checks that the timeline shows the outcome the scenario's
// [expect] table states (or, without one, that every glider attached is
// released, touches down and stops). Exit status 0 when it does, 1 when it
// does not, 2 when the scenario cannot be read.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/toml_reader.h"
#include "flight_outcome.h"
#include "scenario/scenario_parser.h"
#include "world/home_airfield.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_outcome SCENARIO DATA < TIMELINE\n");
        return 2;
    }
    simhost::Scenario scenario;
    try {
        scenario = simhost::LoadScenarioFile(argv[1], simhost::LoadAirfields(argv[2]));
    } catch (const simhost::DocumentError& error) {
        std::fprintf(stderr, "check_outcome: %s\n", error.what());
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    const simhost::FlightOutcome seen = simhost::testing_support::OutcomeOfTimeline(lines);
    const std::string mismatch = simhost::testing_support::OutcomeMismatch(scenario, seen);
    if (!mismatch.empty()) {
        std::fprintf(stderr, "FAIL: %s: %s\n", argv[1], mismatch.c_str());
        return 1;
    }
    std::printf("OK: %s: %s%s\n", argv[1], simhost::testing_support::DescribeOutcome(seen).c_str(),
                scenario.expected ? ", as [expect] states" : " (the scenario has no [expect])");
    return 0;
}
