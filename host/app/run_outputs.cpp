#include "app/run_outputs.h"

#include <string>
#include <system_error>

#include <fmt/format.h>

#include "common/output_path.h"

namespace simhost {
namespace {

void MakeIgcFolder(const std::filesystem::path& folder) {
    if (const auto why = ResolveOutputPath(folder).why) {
        throw OutputError(fmt::format("--igc {}: IGC logs cannot be written there: {}", folder.string(), *why));
    }
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        throw OutputError(fmt::format("--igc {}: IGC logs go into a folder, and this is a file", folder.string()));
    }
    std::filesystem::create_directories(folder, error);
    if (error) throw OutputError(fmt::format("--igc {}: cannot make the folder: {}", folder.string(), error.message()));
}

}  // namespace

RunOutputs::RunOutputs(const CommandLine& line, const std::vector<std::filesystem::path>& inputs,
                       const std::filesystem::path& dataFolder, const std::vector<StreamFile>& streams)
    : targets_(inputs, dataFolder) {
    for (const auto& [what, file] : streams) targets_.Hold(what, file);
    const auto open = [this](const char* option, const std::string& target, std::optional<OutputFile>& file) {
        if (target.empty()) return;
        if (const auto clash = targets_.Claim(option, target)) throw OutputError(*clash);
        file.emplace(target);
    };
    open("--trace", line.trace, trace_);
    open("--plot", line.plot, plot_);
    open("--replay", line.replay, replay_);
    open("--runs-csv", line.runsCsv, runsCsv_);
    // Before the KML, which may go into the same new folder.
    if (!line.igc.empty()) {
        if (const auto clash = targets_.Claim("--igc", line.igc)) throw OutputError(*clash);
        if (const auto clash = targets_.Reserve("--igc", line.igc, ".igc")) throw OutputError(*clash);
        MakeIgcFolder(line.igc);
        igcFolder_ = line.igc;
    }
    open("--kml", line.kml, kml_);
}

}  // namespace simhost
