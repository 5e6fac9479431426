#include "flightgear/fgelev_ground.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

extern char** environ;

namespace simhost::flightgear {
namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr std::int64_t kCellOffset = 1 << 30;  // keeps the cell indices positive in a key
constexpr int kAnswerTimeoutMs = 60000;        // fgelev loads a tile on its first question there

}  // namespace

FgelevGround::FgelevGround(FgelevSetup setup, const EarthFrame& frame) : setup_(std::move(setup)), frame_(frame) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error(fmt::format("cannot start fgelev: {}", std::strerror(errno)));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string program = setup_.program.string(), root = setup_.fgRoot.string(),
                      scenery = setup_.scenery.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--fg-root"),
                               const_cast<char*>(root.c_str()),    const_cast<char*>("--fg-scenery"),
                               const_cast<char*>(scenery.c_str()), nullptr};
    const int spawned = posix_spawn(&childPid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    toChild_ = input[1];
    fromChild_ = output[0];
    if (spawned != 0) {
        close(toChild_);
        close(fromChild_);
        throw std::runtime_error(fmt::format("cannot start {}: {}", program, std::strerror(spawned)));
    }
    server_ = std::thread([this] { Serve(); });
}

FgelevGround::~FgelevGround() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    server_.join();
    close(toChild_);
    close(fromChild_);
    kill(childPid_, SIGTERM);
    int status = 0;
    waitpid(childPid_, &status, 0);
}

FgelevGround::CellKey FgelevGround::KeyOf(const WorldPosition& position) const {
    const auto north = static_cast<std::int64_t>(std::floor(position.first / setup_.cellArcSeconds)) + kCellOffset;
    const auto east = static_cast<std::int64_t>(std::floor(position.second / setup_.cellArcSeconds)) + kCellOffset;
    return (static_cast<std::uint64_t>(north) << 32U) | static_cast<std::uint32_t>(east);
}

WorldPosition FgelevGround::CentreOf(CellKey key) const {
    const auto north = static_cast<std::int64_t>(key >> 32U) - kCellOffset;
    const auto east = static_cast<std::int64_t>(key & 0xffffffffU) - kCellOffset;
    return {(static_cast<double>(north) + 0.5) * setup_.cellArcSeconds,
            (static_cast<double>(east) + 0.5) * setup_.cellArcSeconds, 0.0};
}

void FgelevGround::Ask(CellKey key) const {
    if (asked_.insert(key).second) {
        queue_.push_back(key);
        wake_.notify_one();
    }
}

double FgelevGround::ElevationAt(const WorldPosition& position) const {
    const CellKey key = KeyOf(position);
    std::lock_guard lock(mutex_);
    if (const auto found = heights_.find(key); found != heights_.end()) return found->second;
    Ask(key);
    // The nearest answered cell along the row, a few cells either way.
    for (std::uint64_t step = 1; step <= 4; ++step) {
        for (const CellKey near : {key - step, key + step}) {
            if (const auto found = heights_.find(near); found != heights_.end()) return found->second;
        }
    }
    return setup_.fallbackFeet;
}

bool FgelevGround::Warm(const std::vector<WorldPosition>& positions, std::chrono::milliseconds timeout) {
    std::vector<CellKey> keys;
    std::unique_lock lock(mutex_);
    for (const WorldPosition& position : positions) {
        keys.push_back(KeyOf(position));
        Ask(keys.back());
    }
    return answered_.wait_for(lock, timeout, [&] {
        if (!failure_.empty()) return true;
        for (const CellKey key : keys) {
            if (!heights_.contains(key)) return false;
        }
        return true;
    }) && failure_.empty();
}

std::size_t FgelevGround::Answered() const {
    std::lock_guard lock(mutex_);
    return heights_.size();
}

std::string FgelevGround::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void FgelevGround::Serve() {
    for (;;) {
        CellKey key = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            key = queue_.front();
            queue_.pop_front();
        }
        if (!Exchange(key)) {
            std::lock_guard lock(mutex_);
            if (failure_.empty()) failure_ = "fgelev stopped answering";
            answered_.notify_all();
            return;
        }
    }
}

// One question and its answer; false when fgelev has gone or answers
// something else.
bool FgelevGround::Exchange(CellKey key) {
    const WorldPosition centre = CentreOf(key);
    const GeodeticPose place = frame_.ToGeodetic(centre, {});
    const std::string question = fmt::format("{} {:.9f} {:.9f}\n", key, place.longitudeDegrees, place.latitudeDegrees);
    if (write(toChild_, question.data(), question.size()) != static_cast<ssize_t>(question.size())) return false;
    const std::string prefix = fmt::format("{}: ", key);
    for (;;) {
        const std::size_t newline = pendingOutput_.find('\n');
        if (newline != std::string::npos) {
            const std::string line = pendingOutput_.substr(0, newline);
            pendingOutput_.erase(0, newline + 1);
            if (!line.starts_with(prefix)) continue;  // fgelev's own remarks
            double metres = std::nan("");
            try {
                metres = std::stod(line.substr(prefix.size()));
            } catch (const std::exception&) {
            }
            std::lock_guard lock(mutex_);
            // No scenery there (or no number): the field elevation.
            heights_[key] = std::isfinite(metres) && metres > -1000.0 ? metres / kMetresPerFoot : setup_.fallbackFeet;
            answered_.notify_all();
            return true;
        }
        pollfd ready{fromChild_, POLLIN, 0};
        if (poll(&ready, 1, kAnswerTimeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t got = read(fromChild_, buffer, sizeof buffer);
        if (got <= 0) return false;
        pendingOutput_.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace simhost::flightgear
