// Per-controller boot parameters: the jump into the bootloader that replaces
// the image's reset vector, the address unit and the reserved top of memory.
#pragma once
#include <array>
#include <cstdint>

namespace orvanel {

class BootParameters {
 public:
  void SetTargetParameters(std::uint8_t familyCode, std::uint8_t bootloaderVersion);

  std::array<std::uint8_t, 8> ResetVector = {0x80, 0xEF, 0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00};
  std::int32_t ResetVectorLength = 8;
  std::int32_t AddressUnit = 1;
  std::int32_t TopReserve = 0;
  std::int32_t TopReserveJ = 0;
};

}  // namespace orvanel
