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

// Runs simhost (or `program`, a copy of it) with these arguments (each
// quoted for the shell). `shell` is put before the program in the shell's
// command (limits, traps).
ProgramRun RunSimhost(const std::vector<std::string>& arguments, const std::string& shell = "",
                      const std::string& program = SIMHOST_PROGRAM);

}  // namespace simhost::testing_support
