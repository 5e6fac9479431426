#include "app/run_outputs.h"

#include <string>

#include "common/output_targets.h"

namespace simhost {

RunOutputs::RunOutputs(const CommandLine& line, const std::vector<std::filesystem::path>& inputs,
                       const std::filesystem::path& dataFolder) {
    OutputTargets targets(inputs, dataFolder);
    const auto open = [&targets](const char* option, const std::string& target, std::optional<OutputFile>& file) {
        if (target.empty()) return;
        if (const auto clash = targets.Claim(option, target)) throw OutputError(*clash);
        file.emplace(target);
    };
    open("--trace", line.trace, trace_);
    open("--plot", line.plot, plot_);
    open("--replay", line.replay, replay_);
    open("--runs-csv", line.runsCsv, runsCsv_);
}

}  // namespace simhost
