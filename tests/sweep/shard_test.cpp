#include "sweep/shard.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace simhost {
namespace {

TEST(ShardTest, TheShardsOfASweepTakeEveryRunOnceInOrder) {
    for (const std::size_t runs : {1u, 6u, 10u, 1000u, 999983u}) {
        for (const std::size_t count : {1u, 3u, 4u, 8u, 12u}) {
            SCOPED_TRACE(testing::Message() << runs << " runs in " << count << " shards");
            std::size_t next = 0;
            for (std::size_t index = 1; index <= count; ++index) {
                const RunRange range = ShardRuns({index, count}, runs);
                EXPECT_EQ(range.begin, next);
                EXPECT_LE(range.Size(), runs / count + 1);
                next = range.end;
            }
            EXPECT_EQ(next, runs);
        }
    }
    EXPECT_EQ(ShardRuns({2, 3}, 10).begin, 3u);
    EXPECT_EQ(ShardRuns({2, 3}, 10).end, 6u);
    // The largest sweep in the most shards.
    EXPECT_EQ(ShardRuns({kMostShards, kMostShards}, 1000000000).end, 1000000000u);
}

TEST(ShardTest, OnlyIOfNIsAShard) {
    EXPECT_EQ(ParseShard("3/8").index, 3u);
    EXPECT_EQ(ParseShard("3/8").count, 8u);
    EXPECT_EQ(ShardText(ParseShard("1/1")), "1/1");
    for (const char* bad : {"", "3", "/8", "3/", "0/8", "9/8", "3/0", "-1/8", "3/8/2", "a/8", "3/100001", " 3/8"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseShard(bad), std::invalid_argument);
    }
}

}  // namespace
}  // namespace simhost
