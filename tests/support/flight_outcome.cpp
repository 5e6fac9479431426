#include "flight_outcome.h"

#include <regex>

namespace simhost::testing_support {

simhost::FlightOutcome OutcomeOfTimeline(const std::vector<std::string>& lines) {
    // The timeline's lines as simhost writes them: the time, the kind of
    // event, then its text.
    struct Counted {
        std::regex pattern;
        int simhost::FlightOutcome::*count;
    };
    const std::string event = R"(^[0-9:.]+ +)";
    const Counted counted[] = {
        {std::regex(R"(notice +"GLIDER #[0-9]+ ATTACHED")"), &simhost::FlightOutcome::attached},
        {std::regex(event + R"(tow +GLD[0-9]+ released )"), &simhost::FlightOutcome::released},
        {std::regex(event + R"(flight +GLD[0-9]+ touched down )"), &simhost::FlightOutcome::touchedDown},
        {std::regex(event + R"(flight +GLD[0-9]+ stopped on the airfield)"), &simhost::FlightOutcome::stoppedOnField},
        {std::regex(event + R"(flight +GLD[0-9]+ stopped off the airfield)"), &simhost::FlightOutcome::stoppedOffField},
        {std::regex(R"(no object from "[^"]+")"), &simhost::FlightOutcome::modelsWithoutObject},
    };
    simhost::FlightOutcome outcome;
    for (const std::string& line : lines) {
        for (const Counted& c : counted) {
            if (std::regex_search(line, c.pattern)) ++(outcome.*c.count);
        }
    }
    return outcome;
}

std::string DescribeOutcome(const simhost::FlightOutcome& outcome) {
    return std::to_string(outcome.attached) + " attached, " + std::to_string(outcome.released) + " released, " +
           std::to_string(outcome.touchedDown) + " touched down, " + std::to_string(outcome.stoppedOnField) +
           " stopped on the airfield, " + std::to_string(outcome.stoppedOffField) + " off it, " +
           std::to_string(outcome.modelsWithoutObject) + " models without an object";
}

std::string OutcomeMismatch(const simhost::Scenario& scenario, const simhost::FlightOutcome& seen) {
    if (scenario.expected) {
        if (seen == *scenario.expected) return {};
        return "the timeline shows " + DescribeOutcome(seen) + "; [expect] states " +
               DescribeOutcome(*scenario.expected);
    }
    const int stopped = seen.stoppedOnField + seen.stoppedOffField;
    if (seen.attached > 0 && seen.released == seen.attached && seen.touchedDown == seen.attached &&
        stopped == seen.attached) {
        return {};
    }
    return "the timeline shows " + DescribeOutcome(seen) +
           "; a scenario without [expect] must attach a glider and release, land and stop every one attached";
}

}  // namespace simhost::testing_support
