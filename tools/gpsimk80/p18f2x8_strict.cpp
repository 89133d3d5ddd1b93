#include "p18f2x8_strict.h"

#include <gpsim/modules.h>

namespace orvanel::gpsimk80 {

namespace {
constexpr unsigned kHoldingRegisters = 4;  // one 8-byte write block
constexpr unsigned kEraseWords = kRowBytes / 2;
}  // namespace

template <class Stock>
P18F2x8Strict<Stock>::P18F2x8Strict(const char* name) : Stock(name), flash_(this, kHoldingRegisters) {}

template <class Stock>
P18F2x8Strict<Stock>::~P18F2x8Strict() {
  flash_.Unmap(*this);
  this->eeprom = nullptr;
}

template <class Stock>
Processor* P18F2x8Strict<Stock>::Construct(const char* name) {
  auto* cpu = new P18F2x8Strict<Stock>(name);
  cpu->create();
  cpu->create_invalid_registers();
  cpu->create_symbols();
  return cpu;
}

// gpsim's P18F242::create with this controller in place of the table-write
// module's own; the core's map puts its registers at 0xFA6-0xFA9. The
// table-write module keeps the holding registers that TBLWT fills.
template <class Stock>
void P18F2x8Strict<Stock>::create() {
  this->tbl.initialize(this->eeprom_memory_size(), kEraseWords, kHoldingRegisters, Stock::CONFIG1L, false);
  this->tbl.set_intcon(&this->intcon);
  flash_.initialize(this->eeprom_memory_size());
  flash_.set_intcon(&this->intcon);
  flash_.set_pir(this->pir2);
  this->set_eeprom_pir(&flash_);
  this->P18C242::create();
  flash_.ClearHoldingRegisters();
}

}  // namespace orvanel::gpsimk80

namespace {
using orvanel::gpsimk80::P18F2x8Strict;
ProcessorConstructor strict258(P18F2x8Strict<P18F258>::Construct, "__18F258S", "pic18f258s", "p18f258s", "18f258s");
ProcessorConstructor strict248(P18F2x8Strict<P18F248>::Construct, "__18F248S", "pic18f248s", "p18f248s", "18f248s");
}  // namespace
