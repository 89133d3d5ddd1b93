// TXSTA1 as the CPU writes it. gpsim's baud generator keeps the tick it was
// started with when BRGH changes under it, and times the next bits from a
// stale edge: a program that moves from the bootloader's BRGH = 1 to its own
// BRGH = 0 sent its first characters garbled. The silicon's generator counts
// with the new divisor at once; this register restarts gpsim's on a change.
#pragma once

#include <gpsim/uart.h>

namespace orvanel::gpsimk80 {

class TxstaWrite : public sfr_register {
 public:
  TxstaWrite(Processor* cpu, _TXSTA& txsta, _SPBRG& spbrg);
  void put(unsigned int new_value) override;
  void put_value(unsigned int new_value) override;
  unsigned int get() override { return txsta_.get(); }
  unsigned int get_value() override { return txsta_.get_value(); }

 private:
  _TXSTA& txsta_;
  _SPBRG& spbrg_;
};

}  // namespace orvanel::gpsimk80
