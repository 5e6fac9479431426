// thermix_validator: runs each case against the built library in a child
// process of its own, so that a case that crashes the library or never
// returns fails that case alone. A child that is still running when its
// time is up is killed.
//
//   thermix_validator [--library PATH] [--timeout SECONDS] [--list] [CASE...]
//
// Exit status: 0 when every case passed, 1 when one failed, 2 on bad usage.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "validator_cases.h"

#ifndef THERMIX_PLUGIN_PATH
#error "THERMIX_PLUGIN_PATH is set by the build"
#endif

namespace thermix::validator {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultTimeoutSeconds = 30;
constexpr auto kPollInterval = std::chrono::milliseconds(5);

struct Options {
    std::string library = THERMIX_PLUGIN_PATH;
    int timeoutSeconds = kDefaultTimeoutSeconds;
    bool list = false;
    std::vector<const ValidatorCase*> cases;
};

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: thermix_validator [--library PATH] [--timeout SECONDS] [--list] [CASE...]\n"
                 "Runs each case (all by default) in a child process against the plug-in library;\n"
                 "a crash, a hang past the timeout (default %d s) or a failed check fails that case.\n",
                 kDefaultTimeoutSeconds);
}

const ValidatorCase* FindCase(const std::string& name) {
    for (const ValidatorCase& c : Cases()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--library" && hasValue) {
            options.library = argv[++i];
        } else if (argument == "--timeout" && hasValue) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seconds < 1 || seconds > 3600) {
                std::fprintf(stderr, "thermix_validator: --timeout takes 1 to 3600 seconds, not '%s'\n", argv[i]);
                return false;
            }
            options.timeoutSeconds = static_cast<int>(seconds);
        } else if (argument == "--list") {
            options.list = true;
        } else if (argument == "--help") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (const ValidatorCase* c = FindCase(argument)) {
            options.cases.push_back(c);
        } else {
            std::fprintf(stderr, "thermix_validator: unknown case or option '%s' (--list shows the cases)\n",
                         argument.c_str());
            return false;
        }
    }
    if (options.cases.empty()) {
        for (const ValidatorCase& c : Cases()) options.cases.push_back(&c);
    }
    return true;
}

// The child: runs the case and exits 0 when it passed, 1 with the reason on
// stdout (before the parent's line for the case) when it did not.
[[noreturn]] void RunInChild(const ValidatorCase& c, const std::string& library) {
    const std::string failure = c.run(library);
    if (!failure.empty()) std::printf("  %s: %s\n", c.name, failure.c_str());
    std::fflush(stdout);
    std::exit(failure.empty() ? 0 : 1);
}

// Waits for the child until the deadline; kills it then. Empty when it
// passed, else what happened.
std::string AwaitChild(pid_t child, int timeoutSeconds) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0) return std::string("lost the child: ") + std::strerror(errno);
        if (Clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return "hung: still running after " + std::to_string(timeoutSeconds) + " s, killed";
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (WIFSIGNALED(status)) {
        return "crashed: signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    if (WEXITSTATUS(status) == 1) return "a check failed";
    if (WEXITSTATUS(status) != 0) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return {};
}

std::string RunCase(const ValidatorCase& c, const Options& options) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) return std::string("cannot fork: ") + std::strerror(errno);
    if (child == 0) RunInChild(c, options.library);
    return AwaitChild(child, options.timeoutSeconds);
}

}  // namespace
}  // namespace thermix::validator

int main(int argc, char** argv) {
    using namespace thermix::validator;
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
        return 2;
    }
    if (options.list) {
        for (const ValidatorCase* c : options.cases) std::printf("%-32s %s\n", c->name, c->what);
        return 0;
    }
    std::printf("validating %s\n", options.library.c_str());
    int failed = 0;
    for (const ValidatorCase* c : options.cases) {
        const Clock::time_point start = Clock::now();
        const std::string failure = RunCase(*c, options);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (failure.empty()) {
            std::printf("PASS %-32s %.2f s\n", c->name, seconds);
        } else {
            ++failed;
            std::printf("FAIL %-32s %.2f s: %s (%s)\n", c->name, seconds, c->what, failure.c_str());
        }
    }
    std::printf("%zu cases, %d failed\n", options.cases.size(), failed);
    return failed == 0 ? 0 : 1;
}
