#include "sweep/sweep_outputs.h"

#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "sweep/sweep_state.h"

namespace simhost {
namespace {

void MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        throw std::invalid_argument(fmt::format("--out {}: it is not a folder", folder.string()));
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::invalid_argument(
            fmt::format("--out {}: cannot make the folder: {}", folder.string(), error.message()));
    }
}

std::unique_ptr<OutputFile> Open(const std::filesystem::path& folder, const char* name) {
    try {
        return std::make_unique<OutputFile>(folder / name);
    } catch (const OutputError& error) {
        throw std::invalid_argument(fmt::format("--out: {}", error.what()));
    }
}

}  // namespace

SweepOutputs OpenSweepOutputs(const std::filesystem::path& folder, bool shard) {
    MakeFolder(folder);
    SweepOutputs outputs;
    outputs.runs = Open(folder, kRunsFile);
    outputs.outliers = Open(folder, kOutliersFile);
    if (shard) {
        outputs.state = Open(folder, kSweepStateFile);
    } else {
        outputs.summary = Open(folder, kSummaryFile);
        outputs.picture = Open(folder, kPictureFile);
    }
    return outputs;
}

}  // namespace simhost
