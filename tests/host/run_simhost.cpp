#include "run_simhost.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace simhost::testing_support {
namespace {

std::string Quoted(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

ProgramRun RunSimhost(const std::vector<std::string>& arguments, const std::string& shell, const std::string& program) {
    char errTemplate[] = "/tmp/simhost_test_err_XXXXXX";
    const int errFile = mkstemp(errTemplate);
    std::string command = shell + Quoted(program);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " 2>" + Quoted(errTemplate) + " </dev/null";

    ProgramRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, read);
    const int status = pclose(pipe);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errStream(errTemplate);
    std::stringstream err;
    err << errStream.rdbuf();
    run.err = err.str();
    if (errFile >= 0) std::filesystem::remove(errTemplate);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

}  // namespace simhost::testing_support
