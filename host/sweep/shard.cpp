#include "sweep/shard.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>

namespace simhost {
namespace {

std::size_t WholeNumber(std::string_view text, std::string_view whole) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(fmt::format("{}: '{}' is not a whole number", whole, text));
    }
    return value;
}

}  // namespace

Shard ParseShard(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) throw std::invalid_argument(fmt::format("{}: not I/N", text));
    const Shard shard{WholeNumber(text.substr(0, slash), text), WholeNumber(text.substr(slash + 1), text)};
    if (shard.count < 1 || shard.count > kMostShards) {
        throw std::invalid_argument(fmt::format("{}: N must be 1 to {}", text, kMostShards));
    }
    if (shard.index < 1 || shard.index > shard.count) {
        throw std::invalid_argument(fmt::format("{}: I must be 1 to N ({})", text, shard.count));
    }
    return shard;
}

RunRange ShardRuns(const Shard& shard, std::size_t runs) {
    // At most 10⁹ runs times 10⁵ shards: within 64 bits, not within 32.
    const auto at = [&](std::size_t index) {
        return static_cast<std::size_t>(std::uint64_t{runs} * index / shard.count);
    };
    return {at(shard.index - 1), at(shard.index)};
}

std::string ShardText(const Shard& shard) { return fmt::format("{}/{}", shard.index, shard.count); }

}  // namespace simhost
