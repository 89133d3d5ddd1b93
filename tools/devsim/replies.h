// The bytes a simulated bootloader answers with, apart from when it sends them.
#pragma once
#include <cstdint>
#include <vector>

#include "config.h"

namespace orvanel::devsim {

inline constexpr std::uint8_t kAck = 'K';
inline constexpr std::uint8_t kNak = 'N';

// 'V', version, family, board, preparation, 'K'; a short identity is family, 'K'.
std::vector<std::uint8_t> IdentityBytes(const ControllerConfig& c);
// Only extended identities of versions 8 to 31 that have a record send one.
bool SendsRecord(const ControllerConfig& c);
// 'R', length, one ignored byte, text (NUL padded), start, length (LE16), 'K'.
std::vector<std::uint8_t> RecordBytes(const ControllerConfig& c);

}  // namespace orvanel::devsim
