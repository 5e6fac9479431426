// --shard I/N: the part of a sweep one job flies. Shard I of N (I from 1)
// takes the runs of global index ⌊(I−1)·R/N⌋ up to ⌊I·R/N⌋ of a sweep of R
// runs, so the shards of any N together fly every run once, in order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sweep/run_pool.h"

namespace simhost {

struct Shard {
    std::size_t index = 1;  // 1 to count
    std::size_t count = 1;
};

// The most shards a sweep may be cut into.
inline constexpr std::size_t kMostShards = 100000;

// Throws std::invalid_argument for anything but I/N with 1 <= I <= N <= kMostShards.
Shard ParseShard(std::string_view text);

RunRange ShardRuns(const Shard& shard, std::size_t runs);

std::string ShardText(const Shard& shard);

}  // namespace simhost
