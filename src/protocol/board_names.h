// Board names by board code.
#pragma once
#include <array>
#include <cstdint>

namespace orvanel {

inline constexpr std::size_t kBoardNameCount = 33;
extern const std::array<const char*, kBoardNameCount> BoardNameTable;

// Entry `code` for 0 < code < 33, else entry 2.
const char* BoardName(std::uint8_t code);

}  // namespace orvanel
