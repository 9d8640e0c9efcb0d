// Kind codes carried in an entity's query flags. They are whole values compared for
// equality, not bit masks; an object without a code keeps the engine's default flags.
#pragma once

#include <cstdint>

constexpr std::uint32_t KIND_CRATE = 1;
constexpr std::uint32_t KIND_MARKER = 2;
constexpr std::uint32_t KIND_TURBO = 3;
constexpr std::uint32_t KIND_SLOWMOTION = 4;
constexpr std::uint32_t KIND_PIG = 5;
constexpr std::uint32_t KIND_INVERTED = 6;
constexpr std::uint32_t KIND_INVISIBLE = 7;
