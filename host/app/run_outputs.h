// The files a run writes, claimed and opened before anything starts, so
// that a run is neither flown for a file that cannot be written nor writes
// over one of its own inputs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "common/output_file.h"
#include "common/output_targets.h"

namespace simhost {

// A file that a standard stream of the process writes to ("standard
// output", /tmp/timeline.txt).
struct StreamFile {
    std::string what;
    std::filesystem::path path;
};

class RunOutputs {
public:
    // Throws OutputError when an output clashes with an input (`inputs`,
    // anything inside `dataFolder`), a file that standard output or error
    // go to (`streams`) or another output, or cannot be opened. Makes the
    // IGC folder (and the folders above it) when it is missing.
    RunOutputs(const CommandLine& line, const std::vector<std::filesystem::path>& inputs,
               const std::filesystem::path& dataFolder, const std::vector<StreamFile>& streams);

    // Null when not asked for.
    OutputFile* Trace() { return trace_ ? &*trace_ : nullptr; }
    OutputFile* Plot() { return plot_ ? &*plot_ : nullptr; }
    OutputFile* Replay() { return replay_ ? &*replay_ : nullptr; }
    OutputFile* RunsCsv() { return runsCsv_ ? &*runsCsv_ : nullptr; }
    OutputFile* Kml() { return kml_ ? &*kml_ : nullptr; }
    // The folder for the IGC logs, whose names follow from the run; each is
    // claimed in Targets() when it is written.
    const std::optional<std::filesystem::path>& IgcFolder() const { return igcFolder_; }
    OutputTargets& Targets() { return targets_; }

private:
    OutputTargets targets_;
    std::optional<std::filesystem::path> igcFolder_;
    std::optional<OutputFile> trace_;
    std::optional<OutputFile> plot_;
    std::optional<OutputFile> replay_;
    std::optional<OutputFile> runsCsv_;
    std::optional<OutputFile> kml_;
};

}  // namespace simhost
