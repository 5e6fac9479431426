// The files a sweep (or a shard of one, or the merge of the shards) writes
// into its --out folder, all opened before the first run: a folder that
// cannot take them is refused before anything is flown. Each is written to
// a temporary file beside its target and takes the target's name when
// committed; an interrupted sweep leaves the targets as they were.
#pragma once

#include <filesystem>
#include <memory>

#include "common/output_file.h"

namespace simhost {

inline constexpr const char* kRunsFile = "runs.csv";
inline constexpr const char* kOutliersFile = "outliers.txt";
inline constexpr const char* kSummaryFile = "summary.txt";
inline constexpr const char* kPictureFile = "sweep.png";

struct SweepOutputs {
    std::unique_ptr<OutputFile> runs;
    std::unique_ptr<OutputFile> outliers;
    // A whole sweep or a merge: the summary and the picture.
    std::unique_ptr<OutputFile> summary;
    std::unique_ptr<OutputFile> picture;
    // A shard: the state the merge reads (sweep/sweep_state.h).
    std::unique_ptr<OutputFile> state;
};

// Makes the folder if missing and opens the files. Throws
// std::invalid_argument, saying which and why, when it cannot.
SweepOutputs OpenSweepOutputs(const std::filesystem::path& folder, bool shard);

}  // namespace simhost
