// gpsim processor models of the PIC18F26K80 and PIC18F25K80, built on
// gpsim's own PIC18 core. Only what a serial bootloader and a small
// application touch is modelled: the core, ports A to C, EUSART1, timers 0 to
// 3, the flash and data-EEPROM controller (strict_flash.h, with the silicon's
// rules), and the K80 addresses of those registers. TXSTA1 restarts the baud
// generator when BRGH changes, as the silicon's counts on at once (gpsim's
// own keeps its old tick: txsta_write.h). The ECAN block, the
// second EUSART, the ADC and the CCP modules beyond CCP1 are left out; their
// addresses read as unimplemented.
#pragma once

#include <gpsim/16bit-processors.h>

#include "strict_flash.h"
#include "txsta_write.h"

namespace orvanel::gpsimk80 {

class P18FxxK80 : public _16bit_processor {
 public:
  P18FxxK80(const char* name, unsigned program_words, unsigned device_id);
  ~P18FxxK80() override;

  static Processor* Construct26(const char* name);
  static Processor* Construct25(const char* name);

  void create() override;
  void create_sfr_map() override;
  void create_iopin_map() override;

  PROCESSOR_TYPE isa() override { return _PIC18_PROCESSOR_; }
  PROCESSOR_TYPE base_isa() override { return _PIC18_PROCESSOR_; }
  unsigned int access_gprs() override { return 0x60; }
  unsigned int program_memory_size() const override { return program_words_; }
  unsigned int eeprom_memory_size() const { return 1024; }
  unsigned int last_actual_register() const override { return 0x0E40; }
  unsigned int get_device_id() override { return device_id_; }
  bool HasCCP2() override { return false; }

 private:
  static Processor* Construct(P18FxxK80* cpu);
  void MoveRegister(Register* reg, unsigned address, const char* name);
  void WriteSfrList() const;

  unsigned program_words_;
  unsigned device_id_;
  StrictFlash flash_;
  sfr_register ancon0_;
  sfr_register ancon1_;
  TxstaWrite txsta1_;
};

}  // namespace orvanel::gpsimk80
