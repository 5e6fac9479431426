// The outcome a run's timeline shows (attaches, releases, touchdowns, stops
// on and off the field, model files that gave no object), counted from the
// timeline's lines, and how it compares with what the scenario file's
// [expect] table states. The end-to-end tests and the Windows host's tests
// count it alike.
#pragma once

#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace simhost::testing_support {

simhost::FlightOutcome OutcomeOfTimeline(const std::vector<std::string>& lines);

// "3 attached, 3 released, 3 touched down, 2 stopped on the airfield, 1 off it, 0 models without an object"
std::string DescribeOutcome(const simhost::FlightOutcome& outcome);

// What the seen outcome lacks, or empty when it is what the scenario
// expects. A scenario without [expect] must at least fly: a glider was
// attached, and every glider attached is released, touches down and stops.
std::string OutcomeMismatch(const simhost::Scenario& scenario, const simhost::FlightOutcome& seen);

}  // namespace simhost::testing_support
