// XDR's big-endian words: the multiplayer messages' integers, floats and
// doubles, read from and written into a byte buffer whose bounds the caller
// has checked.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace simhost::flightgear::xdr {

inline std::uint32_t ReadU32(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24U) | (std::uint32_t{at[1]} << 16U) | (std::uint32_t{at[2]} << 8U) |
           std::uint32_t{at[3]};
}
inline std::uint64_t ReadU64(const std::uint8_t* at) { return (std::uint64_t{ReadU32(at)} << 32U) | ReadU32(at + 4); }
inline float ReadFloat(const std::uint8_t* at) { return std::bit_cast<float>(ReadU32(at)); }
inline double ReadDouble(const std::uint8_t* at) { return std::bit_cast<double>(ReadU64(at)); }

inline void WriteU32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24U);
    at[1] = static_cast<std::uint8_t>(value >> 16U);
    at[2] = static_cast<std::uint8_t>(value >> 8U);
    at[3] = static_cast<std::uint8_t>(value);
}
inline void WriteU64(std::uint8_t* at, std::uint64_t value) {
    WriteU32(at, static_cast<std::uint32_t>(value >> 32U));
    WriteU32(at + 4, static_cast<std::uint32_t>(value));
}
inline void WriteFloat(std::uint8_t* at, float value) { WriteU32(at, std::bit_cast<std::uint32_t>(value)); }
inline void WriteDouble(std::uint8_t* at, double value) { WriteU64(at, std::bit_cast<std::uint64_t>(value)); }

}  // namespace simhost::flightgear::xdr
