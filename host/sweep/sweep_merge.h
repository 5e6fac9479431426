// `simhost sweep-merge DIR... --out OUT`: the shards of one sweep (each a
// folder a `simhost sweep --shard I/N` wrote) merged into the outputs the
// whole sweep would have written: runs.csv and outliers.txt are the shards'
// in shard order, the statistics, summary.txt and sweep.png come from the
// shards' tallies merged. The same bytes as the sweep flown in one go.
#pragma once

#include <cstdio>
#include <filesystem>
#include <vector>

namespace simhost {

// Throws std::invalid_argument before writing anything when a folder is no
// shard, the shards belong to different sweeps, or a shard is missing or
// given twice (saying which); OutputError when an output fails. Returns 0,
// or 1 when a run of the sweep ended in an error.
int MergeSweep(const std::vector<std::filesystem::path>& shardFolders, const std::filesystem::path& outDir,
               std::FILE* out);

}  // namespace simhost
