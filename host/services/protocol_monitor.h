// Reports the plug-in's misuse of the host contract: calls to slots outside
// the contract, references that name no live object, texts without a
// terminator. Each distinct report appears once. In strict mode the first
// misuse also fails the run, which the runner ends after the current hook.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "common/timeline.h"

namespace simhost {

class ProtocolMonitor {
public:
    ProtocolMonitor(Timeline& timeline, bool strict);

    void Misuse(const std::string& report);
    // A problem worth telling about that is not a misuse (never fails).
    void Warn(const std::string& report);

    // The first misuse in strict mode.
    const std::optional<std::string>& Failure() const { return failure_; }
    std::size_t MisuseCount() const { return misuseCount_; }
    // Each distinct report counts once, as it is shown once.
    std::size_t DistinctReports() const { return reported_.size(); }

private:
    Timeline& timeline_;
    bool strict_;
    std::set<std::string> reported_;
    std::optional<std::string> failure_;
    std::size_t misuseCount_ = 0;
};

}  // namespace simhost
