#include "sweep/run_pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace simhost {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProgressBarWidth = 30;
constexpr int kPollMilliseconds = 200;
// Runs finished ahead of the next one to deliver, per job: enough that one
// slow run seldom stalls the others, few enough to stay small.
constexpr std::size_t kWindowPerJob = 16;

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void NoteStop(int signal) { stopSignal = signal; }

// The signals that stop a sweep: forwarded to the run processes, then
// raised again in the parent once they are reaped.
constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// Takes the stop signals while the pool runs; puts back what was there.
class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = NoteStop;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &action, &previous_[i]);
    }
    ~StopSignals() { Restore(); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    void Restore() {
        for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
    }

private:
    std::array<struct sigaction, kStopSignals.size()> previous_{};
};

// Holds the stop signals back while a run's process starts, so that the
// new process meets them with its own (default) handling.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kStopSignals) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_{};
};

struct Worker {
    pid_t pid = -1;
    std::size_t run = 0;
    std::string text;
};

[[noreturn]] void ChildMain(const RunPool& pool, std::size_t run, int fd) {
    const std::string text = pool.flyInChild(run);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(2);
        written += static_cast<std::size_t>(n);
    }
    _exit(0);
}

// The pipe's read end and the worker.
std::pair<int, Worker> Spawn(const RunPool& pool, std::size_t run) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(fmt::format("cannot make a pipe: {}", std::strerror(errno)));
    std::fflush(nullptr);
    pid_t pid = 0;
    {
        const HeldSignals held;
        pid = fork();
        if (pid == 0) {
            sigset_t none;
            sigemptyset(&none);
            for (const int signal : kStopSignals) std::signal(signal, SIG_DFL);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            close(fds[0]);
            ChildMain(pool, run, fds[1]);
        }
    }
    if (pid < 0) throw std::runtime_error(fmt::format("cannot start a run's process: {}", std::strerror(errno)));
    close(fds[1]);
    return {fds[0], Worker{pid, run, {}}};
}

int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string DurationText(double seconds) {
    const long long whole = std::llround(seconds);
    if (whole >= 3600) return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
    if (whole >= 60) return fmt::format("{}:{:02}", whole / 60, whole % 60);
    return fmt::format("{} s", whole);
}

void ShowProgress(std::FILE* progress, std::size_t done, std::size_t total, double seconds) {
    if (progress == nullptr) return;
    const double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(fraction * kProgressBarWidth);
    const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    const std::string left = done > 0 && rate > 0.0 ? DurationText(static_cast<double>(total - done) / rate) + " left"
                                                    : std::string("time left not yet known");
    fmt::print(progress, "\r[{}{}] {}/{} runs, {:.1f} runs/s, {}\x1b[K",
               std::string(static_cast<std::size_t>(filled), '#'),
               std::string(static_cast<std::size_t>(kProgressBarWidth - filled), '-'), done, total, rate, left);
    std::fflush(progress);
}

class Pool {
public:
    Pool(const RunPool& pool, RunRange range)
        : pool_(pool),
          range_(range),
          next_(range.begin),
          due_(range.begin),
          jobs_(std::max(1u, pool.jobs)),
          window_(kWindowPerJob * jobs_) {}

    ~Pool() { StopAll(SIGKILL); }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    bool Done() const { return due_ == range_.end; }
    std::size_t Delivered() const { return due_ - range_.begin; }

    void StartWhatFits() {
        while (workers_.size() < jobs_ && next_ < range_.end && next_ - due_ < window_) {
            auto [fd, worker] = Spawn(pool_, next_);
            workers_.emplace(fd, std::move(worker));
            ++next_;
        }
    }

    // Reads what the processes wrote; reaps and files those that finished.
    void Collect() {
        std::vector<pollfd> polled;
        polled.reserve(workers_.size());
        for (const auto& entry : workers_) polled.push_back({entry.first, POLLIN, 0});
        const int ready = poll(polled.data(), polled.size(), kPollMilliseconds);
        if (ready < 0 && errno != EINTR) throw std::runtime_error(fmt::format("poll: {}", std::strerror(errno)));
        if (ready <= 0) return;
        for (const pollfd& entry : polled) {
            if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0) Read(entry.fd);
        }
    }

    void DeliverInOrder() {
        for (auto found = finished_.find(due_); found != finished_.end(); found = finished_.find(due_)) {
            pool_.deliver(found->second);
            finished_.erase(found);
            ++due_;
        }
    }

    void StopAll(int signal) {
        for (const auto& [fd, worker] : workers_) kill(worker.pid, signal);
        for (const auto& [fd, worker] : workers_) {
            close(fd);
            Reap(worker.pid);
        }
        workers_.clear();
    }

private:
    void Read(int fd) {
        Worker& worker = workers_.at(fd);
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return;
        if (n > 0) {
            worker.text.append(buffer, static_cast<std::size_t>(n));
            return;
        }
        close(fd);
        const int status = Reap(worker.pid);
        finished_.emplace(worker.run, RunOutput{worker.run, std::move(worker.text), status});
        workers_.erase(fd);
    }

    const RunPool& pool_;
    RunRange range_;
    std::size_t next_;  // the next run to start
    std::size_t due_;   // the next run to deliver
    unsigned jobs_;
    std::size_t window_;
    std::map<int, Worker> workers_;              // by pipe
    std::map<std::size_t, RunOutput> finished_;  // by run, waiting for those before
};

}  // namespace

std::string ExitProblem(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) return fmt::format("its process ended by signal {}", WTERMSIG(waitStatus));
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) != 0) {
        return fmt::format("its process ended with status {}", WEXITSTATUS(waitStatus));
    }
    return {};
}

void FlyRuns(const RunPool& pool, RunRange range, std::FILE* progress) {
    StopSignals signals;
    Pool runs(pool, range);
    const Clock::time_point started = Clock::now();
    ShowProgress(progress, 0, range.Size(), 0.0);
    while (!runs.Done()) {
        runs.StartWhatFits();
        runs.Collect();
        if (stopSignal != 0) {
            const int signal = stopSignal;
            runs.StopAll(signal);
            if (progress != nullptr) fmt::print(progress, "\n");
            signals.Restore();
            std::raise(signal);
        }
        runs.DeliverInOrder();
        ShowProgress(progress, runs.Delivered(), range.Size(),
                     std::chrono::duration<double>(Clock::now() - started).count());
    }
    if (progress != nullptr) fmt::print(progress, "\n");
}

}  // namespace simhost
