/*
 * Carries program-memory erases and writes from the unlock sequence to finished memory, in two
 * steps joined by a cycle break. start_write notes the kind and address of the operation and
 * stalls the CPU; callback then changes memory, completes the unlock state machine and sets a
 * second break that drops WR. Operations with both EEPGD and CFGS clear are data-EEPROM ones and
 * go to the base class in either step.
 */
#include "strict_flash.h"

#include "blank_word.h"

#include <gpsim/16bit-processors.h>
#include <gpsim/16bit-registers.h>
#include <gpsim/breakpoints.h>
#include <gpsim/gpsim_time.h>
#include <gpsim/pic-processor.h>

namespace orvanel::gpsimk80 {

namespace {

constexpr unsigned kErasedWord = kBlankWord;
constexpr double kWriteSeconds = 0.002;  // gpsim's stall for a flash erase or write
constexpr unsigned kEecon1Bits = 0xDF;  // EEPGD CFGS - FREE WRERR WREN WR RD

// The core keeps its holding registers protected in its table-write module.
struct HoldingAccess : TBL_MODULE {
  // Naming the member through this derived class makes the protected access legal, yet the pointer
  // has the type of a TBL_MODULE member, so it applies to the core's own object.
  static unsigned* Of(TBL_MODULE& tbl) { return tbl.*(&HoldingAccess::write_latches); }
};

}  // namespace

StrictFlash::StrictFlash(_16bit_processor* cpu, unsigned holding_registers)
    : EEPROM_PIR(cpu, nullptr), cpu16_(cpu), holding_registers_(holding_registers), wr_release_(eecon1) {}

void StrictFlash::initialize(unsigned int rom_bytes) {
  EEPROM_PIR::initialize(rom_bytes);
  eecon1.set_valid_bits(kEecon1Bits);
}

void StrictFlash::Unmap(pic_processor& cpu) {
  for (Register* reg : {static_cast<Register*>(get_reg_eecon1()), static_cast<Register*>(get_reg_eecon2()),
                        static_cast<Register*>(get_reg_eedata()), static_cast<Register*>(get_reg_eeadr()),
                        static_cast<Register*>(get_reg_eeadrh())}) {
    if (reg) cpu.remove_sfr_register(reg);
  }
}

// Changes the stored value directly, not through the register's put, and keeps the other bits.
void StrictFlash::WrRelease::callback() { eecon1_.value.put(eecon1_.value.get() & ~EECON1::WR); }

unsigned* StrictFlash::HoldingRegisters() { return HoldingAccess::Of(cpu16_->tbl); }

void StrictFlash::ClearHoldingRegisters() {
  unsigned* latches = HoldingRegisters();
  for (unsigned i = 0; i < holding_registers_; ++i) latches[i] = kErasedWord;
}

unsigned StrictFlash::TablePointer() {
  TBL_MODULE& tbl = cpu16_->tbl;
  return (tbl.tblptru.value.get() & 0xFF) << 16 | (tbl.tblptrh.value.get() & 0xFF) << 8 |
         (tbl.tblptrl.value.get() & 0xFF);
}

void StrictFlash::start_write() {
  const unsigned control = eecon1.value.get();
  if (!(control & (EECON1::EEPGD | EECON1::CFGS))) {
    EEPROM_PIR::start_write();
    return;
  }
  program_write_ = !(control & EECON1::CFGS);
  program_address_ = TablePointer();
  eecon2.start_write();
  // At 10,000,000 instruction cycles per second the break lies 20,000 cycles ahead.
  get_cycles().set_break(get_cycles().get() + static_cast<guint64>(kWriteSeconds * get_cycles().instruction_cps()),
                         this);
  bp.set_pm_write();
  cpu16_->pm_write();
}

void StrictFlash::callback() {
  if (eecon2.get_eestate() != EECON2::EEWRITE_IN_PROGRESS ||
      !(eecon1.value.get() & (EECON1::EEPGD | EECON1::CFGS))) {
    EEPROM_PIR::callback();
    return;
  }
  // FREE is read only now, while kind and address are those noted at the start.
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

void StrictFlash::EraseRow(unsigned address) {
  const unsigned row = address & ~(kRowBytes - 1);
  // program_memory_size counts words, addresses here count bytes. Address 0x1234 gives row 0x1200.
  if (row >= 2 * cpu16_->program_memory_size()) return;
  for (unsigned i = 0; i < kRowBytes; i += 2) static_cast<Processor*>(cpu16_)->init_program_memory(row + i, kErasedWord);
}

void StrictFlash::WriteBlock(unsigned address) {
  // The mask needs a power of two: with 4 registers 0x1234 gives block 0x1230, with 32 it gives
  // 0x1200.
  const unsigned block = address & ~(2 * holding_registers_ - 1);
  unsigned* latches = HoldingRegisters();
  for (unsigned i = 0; i < holding_registers_; ++i) {
    const unsigned at = block + 2 * i;
    if (at < 2 * cpu16_->program_memory_size()) {
      const unsigned old = ProgramWord(cpu16_, at);
      // Old 0xFF0F with latch 0x0FF0 leaves 0x0F00.
      const unsigned programmed = old & latches[i];
      if (programmed != old) static_cast<Processor*>(cpu16_)->init_program_memory(at, programmed);
    }
    latches[i] = kErasedWord;
  }
}

}  // namespace orvanel::gpsimk80
