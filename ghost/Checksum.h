// The one checksum the ghost uses, for its file and for the course's fingerprint: 64-bit FNV-1a,
// which any later version of the game can compute the same way from the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ghost {

constexpr std::uint64_t CHECKSUM_START = 1469598103934665603ULL;

// The checksum so far, carried on over more bytes.
inline std::uint64_t checksum(const void* bytes, std::size_t size, std::uint64_t sofar = CHECKSUM_START)
{
    constexpr std::uint64_t PRIME = 1099511628211ULL;
    const auto* next = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        sofar ^= next[i];
        sofar *= PRIME;
    }
    return sofar;
}

}  // namespace ghost
