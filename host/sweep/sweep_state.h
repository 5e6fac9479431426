// sweep-state.txt: what a shard of a sweep leaves for the merge beside its
// runs.csv and outliers.txt: which sweep it belongs to (its arguments), which
// shard and runs it flew, how many rows it wrote, and its tally. A line of
// text per item and per sampled value, the numbers written so that they
// read back exactly.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/output_file.h"
#include "sweep/shard.h"
#include "sweep/sweep_statistics.h"

namespace simhost {

inline constexpr const char* kSweepStateFile = "sweep-state.txt";

// What makes two shards parts of the same sweep: every argument that
// changes a row, the statistics or an outlier's command, as (name, text).
using SweepIdentity = std::vector<std::pair<std::string, std::string>>;

struct SweepState {
    SweepIdentity identity;
    Shard shard;
    RunRange runs;
    std::uint64_t rowLines = 0;  // of runs.csv, without its header
    SweepTally tally{0};
};

void WriteSweepState(const SweepState& state, OutputFile& file);

// Throws std::invalid_argument naming the file and line of what is wrong.
SweepState ReadSweepState(const std::filesystem::path& path);

}  // namespace simhost
