// Whether a computation meets the same arguments as the last time, so that
// its last result can be used again instead of computing it anew (the sines,
// cosines and arc tangents of an object that flies straight on, the same
// frame after frame). Arguments count as the same only when they are equal
// bit for bit: +0 and -0 differ, as they may in a result (atan2, sin).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace simhost {

template <std::size_t N>
class RepeatedArguments {
public:
    // True when `arguments` are those of the last call; otherwise they are
    // kept for the next call and the answer is false.
    bool Repeat(const std::array<double, N>& arguments) {
        bool same = seen_;
        for (std::size_t i = 0; i < N; ++i) {
            const auto bits = std::bit_cast<std::uint64_t>(arguments[i]);
            same = same && bits == bits_[i];
            bits_[i] = bits;
        }
        seen_ = true;
        return same;
    }

private:
    std::array<std::uint64_t, N> bits_{};
    bool seen_ = false;
};

}  // namespace simhost
