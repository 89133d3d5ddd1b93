// Line timing in instruction cycles of the simulated CPU: 36.864 MHz is
// 9.216 million instruction cycles a second, 80 per bit at 115200 baud. Other
// clocks or rates set their own bit time (ORVANEL_SIM_BIT_CYCLES, or the
// control command "bit <cycles>"); a byte time is the idle poll.
#pragma once
#include <cstdint>

namespace orvanel::simbridge {

inline constexpr std::uint64_t kDefaultCyclesPerBit = 80;
inline constexpr std::uint64_t kBitsPerIdlePoll = 10;
inline constexpr unsigned kPollsPerControlCheck = 64;
inline constexpr int kDataBits = 8;
inline constexpr int kStopBits = 2;  // as the updater's line settings

}  // namespace orvanel::simbridge
