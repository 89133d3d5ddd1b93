// gpsim's own PIC18F258 and PIC18F248 with the silicon's flash rules
// (strict_flash.h): registered as p18f258s and p18f248s. Register map,
// peripherals and timing stay gpsim's; only the flash and data-EEPROM
// controller at EECON1 0xFA6 is ours, with the 2x8's four holding registers
// (8-byte write blocks) and its 64-byte erase rows. On gpsim's stock parts a
// bootloader that writes a row without erasing it passes.
#pragma once

#include <gpsim/p18x.h>

#include "strict_flash.h"

namespace orvanel::gpsimk80 {

template <class Stock>
class P18F2x8Strict : public Stock {
 public:
  explicit P18F2x8Strict(const char* name);
  ~P18F2x8Strict() override;

  static Processor* Construct(const char* name);
  void create() override;

 private:
  StrictFlash flash_;
};

}  // namespace orvanel::gpsimk80
