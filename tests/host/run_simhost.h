// Runs the simhost program and captures what it printed.
#pragma once

#include <string>
#include <vector>

namespace simhost::testing_support {

struct ProgramRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
    std::vector<std::string> lines;  // of `out`
};

// Runs simhost with these arguments (each quoted for the shell).
ProgramRun RunSimhost(const std::vector<std::string>& arguments);

}  // namespace simhost::testing_support
