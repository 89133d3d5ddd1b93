// Program-memory and data-EEPROM controller for gpsim's PIC18 core with the
// flash rules of the silicon where gpsim's stock PIC18 parts differ; the K80
// parts and the strict PIC18F2x8 use it, each with its own holding-register
// count. What is gpsim's and what is ours:
//
//   gpsim's (kept): the EECON1/EECON2 unlock sequence and its state machine,
//     TBLWT filling the core's holding registers (TBL_MODULE), the CPU stall
//     of about 2 ms during a program-memory erase or write, the timing of a
//     data-EEPROM write and its WR clearing.
//   ours:
//     - an erase sets the 64-byte row to 0xFF (gpsim: 0x00);
//     - a write can only clear bits: new = old AND holding register (gpsim
//       overwrites, so a loader that forgets to erase passes there);
//     - the part's own count of two-byte holding registers, one write block
//       (32 and 64 bytes on the K80, 4 and 8 bytes on the 2x8), which read
//       back as 0xFF after each write (gpsim: 4 on every part);
//     - EEADRH takes part in data-EEPROM reads as in writes (gpsim's PIC18
//       reads ignore it); parts with 256 bytes have none;
//     - EECON1.WR reads 0 once a program-memory write is done (gpsim finishes
//       the write inside the instruction that sets WR and then stores that
//       instruction's WR bit again, so it stays set and data-EEPROM writes lock);
//     - EECON1.CFGS can be set (gpsim's 2x8 masks it off);
//     - writes to the configuration bytes (CFGS) are not modelled: they end
//       at once and change nothing.
//   EEIF is raised in PIR2 as on gpsim's older parts (the K80 has it in PIR4);
//   nothing in this project reads it.
#pragma once

#include <gpsim/eeprom.h>
#include <gpsim/trigger.h>

class _16bit_processor;
class pic_processor;

namespace orvanel::gpsimk80 {

inline constexpr unsigned kRowBytes = 64;

class StrictFlash : public EEPROM_PIR {
 public:
  StrictFlash(_16bit_processor* cpu, unsigned holding_registers);

  void initialize(unsigned int rom_bytes) override;
  void start_write() override;
  void callback() override;
  void callback_print() override { puts(" StrictFlash"); }

  unsigned HoldingRegisterCount() const { return holding_registers_; }
  // Holding registers back to their erased state; gpsim fills them with its
  // own "untouched" marker at creation.
  void ClearHoldingRegisters();
  // Takes the controller's registers out of the CPU's map before the CPU's
  // own teardown, which would reach this member after its end.
  void Unmap(pic_processor& cpu);

 private:
  // Runs one cycle after a program-memory write: see the header comment.
  class WrRelease : public TriggerObject {
   public:
    explicit WrRelease(EECON1& eecon1) : eecon1_(eecon1) {}
    void callback() override;
    void callback_print() override { puts(" StrictFlash WR"); }

   private:
    EECON1& eecon1_;
  };

  unsigned TablePointer();
  void EraseRow(unsigned address);
  void WriteBlock(unsigned address);
  unsigned* HoldingRegisters();

  _16bit_processor* cpu16_;
  unsigned holding_registers_;
  WrRelease wr_release_;
  unsigned program_address_ = 0;
  bool program_write_ = false;
};

}  // namespace orvanel::gpsimk80
