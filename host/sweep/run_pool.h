// Flies a range of a sweep's runs, each in a forked process of its own,
// several at once, and hands each run's output to the caller in run order
// as runs finish: a run that finishes early waits in a window of bounded
// size for those before it, and no run starts beyond the window, so the
// parent's memory does not grow with the number of runs.
//
// A SIGINT, SIGTERM or SIGHUP to the parent is forwarded to the run processes; once
// they are reaped, the signal ends the parent as it would have without the
// pool (the interrupt handler removes the outputs' temporary files).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace simhost {

struct RunRange {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last
    std::size_t Size() const { return end - begin; }
};

// What a run's process wrote to its pipe and how it ended.
struct RunOutput {
    std::size_t run = 0;
    std::string text;
    int waitStatus = 0;
};

struct RunPool {
    unsigned jobs = 1;
    // Runs in the forked process: flies run `run`, returns what goes to the
    // parent.
    std::function<std::string(std::size_t run)> flyInChild;
    // Runs in the parent for each run, in run order.
    std::function<void(const RunOutput&)> deliver;
};

// Shows a progress bar on `progress` (when not null).
void FlyRuns(const RunPool& pool, RunRange range, std::FILE* progress);

// "its process ended by signal 9" and the like; empty for a clean exit.
std::string ExitProblem(int waitStatus);

}  // namespace simhost
