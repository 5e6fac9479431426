// Flies a scenario with a plug-in: builds the world, starts the plug-in,
// runs frames until every glider has stopped or the time limit, and stops.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "observe/glider_tracker.h"
#include "common/console.h"
#include "scenario/scenario.h"
#include "ui/ui_state.h"

namespace simhost {

// Looks at the run after every frame; recordings of the run (its pictures)
// are made this way.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void AfterFrame(World& world, const GliderTracker& tracker, const UiState& ui) = 0;
};

struct RunOptions {
    std::filesystem::path plugin;
    std::filesystem::path dataDirectory;
    bool strict = false;
    bool everyNotice = false;
    std::optional<std::filesystem::path> trace;
    int traceEveryFrames = 1;
    FrameObserver* observer = nullptr;  // not owned; may be null
};

struct RunReport {
    bool completed = false;  // false: ended by an error
    std::string error;
    std::string endReason;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    std::uint64_t frames = 0;
    std::size_t misuses = 0;
    std::size_t brakeMessages = 0;
    std::vector<GliderHistory> gliders;
};

// Throws PluginLoadError when the library is refused, DocumentError for a
// bad airfield database or scenario/airfield mismatch, std::runtime_error
// for an unwritable trace. A null console runs without output.
RunReport RunScenario(const Scenario& scenario, const RunOptions& options, Console* console);

}  // namespace simhost
