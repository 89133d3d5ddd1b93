/*
 * Makes program memory in gpsim behave like flash: a write can only clear bits, and an erase sets
 * a whole row to 0xFFFF. start_write notes the target and sets a cycle break, callback then erases
 * or writes, and wr_release_ clears WR one cycle later. Data EEPROM accesses go to the base class.
 */
#include "k80_flash.h"

#include "blank_word.h"

#include <gpsim/16bit-processors.h>
#include <gpsim/16bit-registers.h>
#include <gpsim/breakpoints.h>
#include <gpsim/gpsim_time.h>

namespace orvanel::gpsimk80 {

namespace {

constexpr unsigned kErasedWord = kBlankWord;
constexpr double kWriteSeconds = 0.002;  // gpsim's stall for a flash erase or write

// The core keeps its holding registers protected in its table-write module.
struct HoldingAccess : TBL_MODULE {
  // Naming the member through the derived struct gives access to the protected field, and the
  // pointer then works on the plain TBL_MODULE without a cast.
  static unsigned* Of(TBL_MODULE& tbl) { return tbl.*(&HoldingAccess::write_latches); }
};

}  // namespace

K80Flash::K80Flash(_16bit_processor* cpu, PIR* pir) : EEPROM_PIR(cpu, pir), cpu16_(cpu), wr_release_(eecon1) {}

void K80Flash::WrRelease::callback() { eecon1_.value.put(eecon1_.value.get() & ~EECON1::WR); }

unsigned* K80Flash::HoldingRegisters() { return HoldingAccess::Of(cpu16_->tbl); }

void K80Flash::ClearHoldingRegisters() {
  unsigned* latches = HoldingRegisters();
  for (unsigned i = 0; i < kHoldingRegisters; ++i) latches[i] = kErasedWord;
}

unsigned K80Flash::TablePointer() {
  TBL_MODULE& tbl = cpu16_->tbl;
  return (tbl.tblptru.value.get() & 0xFF) << 16 | (tbl.tblptrh.value.get() & 0xFF) << 8 |
         (tbl.tblptrl.value.get() & 0xFF);
}

void K80Flash::start_write() {
  const unsigned control = eecon1.value.get();
  if (!(control & (EECON1::EEPGD | EECON1::CFGS))) {
    EEPROM_PIR::start_write();
    return;
  }
  // A configuration write takes the same time but changes no memory in callback.
  program_write_ = !(control & EECON1::CFGS);
  // Latched now, because firmware may move the table pointer before the write ends.
  program_address_ = TablePointer();
  eecon2.start_write();
  get_cycles().set_break(get_cycles().get() + static_cast<guint64>(kWriteSeconds * get_cycles().instruction_cps()),
                         this);
  bp.set_pm_write();
  cpu16_->pm_write();
}

void K80Flash::callback() {
  if (eecon2.get_eestate() != EECON2::EEWRITE_IN_PROGRESS ||
      !(eecon1.value.get() & (EECON1::EEPGD | EECON1::CFGS))) {
    EEPROM_PIR::callback();
    return;
  }
  bp.clear_pm_write();
  if (program_write_) {
    if (eecon1.value.get() & EECON1::FREE) {
      EraseRow(program_address_);
    } else {
      WriteBlock(program_address_);
    }
  }
  write_is_complete();
  if (eecon1.value.get() & EECON1::WREN) {
    eecon2.unready();
  } else {
    eecon2.unarm();
  }
  get_cycles().set_break(get_cycles().get() + 1, &wr_release_);
}

void K80Flash::EraseRow(unsigned address) {
  const unsigned row = address & ~(kRowBytes - 1);
  // The memory size counts words while addresses count bytes, hence the factor 2.
  if (row >= 2 * cpu16_->program_memory_size()) return;
  for (unsigned i = 0; i < kRowBytes; i += 2) static_cast<Processor*>(cpu16_)->init_program_memory(row + i, kErasedWord);
}

void K80Flash::WriteBlock(unsigned address) {
  const unsigned block = address & ~(kRowBytes - 1);
  unsigned* latches = HoldingRegisters();
  for (unsigned i = 0; i < kHoldingRegisters; ++i) {
    const unsigned at = block + 2 * i;
    if (at < 2 * cpu16_->program_memory_size()) {
      // ProgramWord turns a never-loaded word into 0xFFFF; the raw 0x3FFF would cost the new value
      // its top two bits.
      const unsigned old = ProgramWord(cpu16_, at);
      // Old 0xFF0F with latch 0xF0FF gives 0xF00F.
      const unsigned programmed = old & latches[i];
      if (programmed != old) static_cast<Processor*>(cpu16_)->init_program_memory(at, programmed);
    }
    // Reset even beyond the end of memory, so no old data reaches the next block.
    latches[i] = kErasedWord;
  }
}

}  // namespace orvanel::gpsimk80
