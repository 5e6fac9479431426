// simhost's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace simhost {

struct CommandLine {
    std::string scenario;  // empty: the default scenario
    std::string plugin;    // empty: the built library
    std::string data;      // empty: the project's data folder
    std::optional<std::int64_t> calendarTime;
    std::string trace;
    int traceEvery = 1;
    std::string plot;    // empty: no plot
    std::string replay;  // empty: no replay page
    bool strict = false;
    bool quiet = false;
    bool verbose = false;
};

// Parses the arguments. Returns the exit status when the program should
// stop at once (after --help, or 2 after a usage error, both printed).
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line);

}  // namespace simhost
