// The files a run writes, claimed and opened before anything starts, so
// that a run is neither flown for a file that cannot be written nor writes
// over one of its own inputs.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "common/output_file.h"

namespace simhost {

class RunOutputs {
public:
    // Throws OutputError when an output clashes with an input (`inputs`,
    // anything inside `dataFolder`) or another output, or cannot be opened.
    RunOutputs(const CommandLine& line, const std::vector<std::filesystem::path>& inputs,
               const std::filesystem::path& dataFolder);

    // Null when not asked for.
    OutputFile* Trace() { return trace_ ? &*trace_ : nullptr; }
    OutputFile* Plot() { return plot_ ? &*plot_ : nullptr; }
    OutputFile* Replay() { return replay_ ? &*replay_ : nullptr; }
    OutputFile* RunsCsv() { return runsCsv_ ? &*runsCsv_ : nullptr; }

private:
    std::optional<OutputFile> trace_;
    std::optional<OutputFile> plot_;
    std::optional<OutputFile> replay_;
    std::optional<OutputFile> runsCsv_;
};

}  // namespace simhost
