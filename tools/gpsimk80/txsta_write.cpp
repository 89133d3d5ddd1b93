/*
 * Passes TXSTA1 accesses on to gpsim's own register and restarts a running baud generator when a
 * write flips BRGH.
 */
#include "txsta_write.h"

#include <gpsim/gpsim_time.h>

namespace orvanel::gpsimk80 {

TxstaWrite::TxstaWrite(Processor* cpu, _TXSTA& txsta, _SPBRG& spbrg)
    : sfr_register(cpu, "txsta1", "EUSART1 transmit status and control"), txsta_(txsta), spbrg_(spbrg) {}

void TxstaWrite::put(unsigned int new_value) {
  const unsigned int old_value = txsta_.value.get();
  txsta_.put(new_value);
  if (!((old_value ^ txsta_.value.get()) & _TXSTA::BRGH) || !spbrg_.running) return;
  // The pending tick must go first, or it would still fire beside the new one.
  get_cycles().clear_break(&spbrg_);
  spbrg_.running = false;
  spbrg_.start();
}

void TxstaWrite::put_value(unsigned int new_value) {
  put(new_value);
  update();
}

}  // namespace orvanel::gpsimk80
