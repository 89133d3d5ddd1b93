/*
 * Adds two PIC18 K80 processors to gpsim, built from one class that differs only in program size
 * and device ID. Static ProcessorConstructor objects register them, and gpsim calls Construct26 or
 * Construct25 to make one. Construct runs the set-up steps in order, and create puts the flash
 * controller in place before the core builds its registers, then adds the pins and corrects the
 * register map.
 */
#include "p18fxxk80.h"

#include <cstdio>
#include <cstdlib>

#include <gpsim/modules.h>
#include <gpsim/packages.h>
#include <gpsim/pic-ioports.h>
#include <gpsim/stimuli.h>

namespace orvanel::gpsimk80 {

namespace {

// The module writes its register map here when the variable is set, for the
// check against the assembler's register definitions.
constexpr const char* kSfrListEnv = "ORVANEL_K80_SFR_LIST";
constexpr unsigned kHoldingRegisters = kRowBytes / 2;  // one write block is a row

}  // namespace

P18FxxK80::P18FxxK80(const char* name, unsigned program_words, unsigned device_id)
    : _16bit_processor(name, "PIC18FxxK80"),
      program_words_(program_words),
      device_id_(device_id),
      flash_(this, kHoldingRegisters),
      ancon0_(this, "ancon0", "Analog select 0"),
      ancon1_(this, "ancon1", "Analog select 1"),
      txsta1_(this, usart.txsta, usart.spbrg) {}

// The register map holds plain pointers to these objects, so they have to leave it while they
// still exist.
P18FxxK80::~P18FxxK80() {
  remove_sfr_register(&ancon0_);
  remove_sfr_register(&ancon1_);
  remove_sfr_register(&usart.spbrgh);
  remove_sfr_register(&usart.baudcon);
  remove_sfr_register(&txsta1_);
  flash_.Unmap(*this);
  // It points at flash_, a member of this object, so it is cleared before the base class
  // destructors run.
  eeprom = nullptr;
}

// The size is in words: 0x8000 words are 64 KB of program memory, and 0x4000 in the next one are
// 32 KB.
Processor* P18FxxK80::Construct26(const char* name) { return Construct(new P18FxxK80(name, 0x8000, 0x6120)); }
Processor* P18FxxK80::Construct25(const char* name) { return Construct(new P18FxxK80(name, 0x4000, 0x6180)); }

Processor* P18FxxK80::Construct(P18FxxK80* cpu) {
  cpu->create();
  cpu->create_invalid_registers();
  cpu->create_symbols();
  // Comes last, as it walks the finished register map.
  cpu->WriteSfrList();
  return cpu;
}

void P18FxxK80::create() {
  // The core's table-write module holds the latches that TBLWT fills; its own
  // EECON registers stay unmapped, the K80 controller takes their place.
  tbl.initialize(eeprom_memory_size(), kRowBytes / 2, kHoldingRegisters, CONFIG1L, true);
  tbl.set_intcon(&intcon);
  flash_.initialize(eeprom_memory_size());
  flash_.set_intcon(&intcon);
  flash_.set_pir(pir2);
  // Has to be set before the core's create, and so before create_sfr_map moves this controller's
  // registers.
  eeprom = &flash_;

  _16bit_processor::create();
  create_iopin_map();
  create_sfr_map();
  // Needs the port A pins that create_iopin_map made; package pins 9 and 10 are porta7 and porta6
  // there too.
  set_osc_pin_Number(0, 9, &(*m_porta)[7]);
  set_osc_pin_Number(1, 10, &(*m_porta)[6]);
  // Blank latches leave memory unchanged, so a block write programs only the words that firmware
  // loaded.
  flash_.ClearHoldingRegisters();
}

// Taken out first, so the register does not stay reachable at its old address as well. The new
// entry starts from 0.
void P18FxxK80::MoveRegister(Register* reg, unsigned address, const char* name) {
  remove_sfr_register(reg);
  add_sfr_register(reg, address, RegisterValue(0, 0), name);
}

void P18FxxK80::create_sfr_map() {
  _16bit_processor::create_sfr_map();
  // The core's map is that of the older PIC18 parts: what sits elsewhere on
  // the K80 moves, what the K80 has not at all goes.
  MoveRegister(flash_.get_reg_eecon1(), 0xF7F, "eecon1");
  MoveRegister(flash_.get_reg_eecon2(), 0xF7E, "eecon2");
  MoveRegister(flash_.get_reg_eedata(), 0xF73, "eedata");
  MoveRegister(flash_.get_reg_eeadr(), 0xF74, "eeadr");
  MoveRegister(flash_.get_reg_eeadrh(), 0xF75, "eeadrh");
  // Order matters here: ccpr1h ends up at 0xFBD, where older PIC18 parts have CCP1CON, so ccp1con
  // must move away before ccpr1h is added.
  remove_sfr_register(&ccpr1h);
  remove_sfr_register(&ccpr1l);
  MoveRegister(&ccp1con, 0xFBB, "ccp1con");
  add_sfr_register(&ccpr1l, 0xFBC, RegisterValue(0, 0), "ccpr1l");
  add_sfr_register(&ccpr1h, 0xFBD, RegisterValue(0, 0), "ccpr1h");
  remove_sfr_register(&lvdcon);
  Wreg->new_name("wreg");

  add_sfr_register(&usart.spbrgh, 0xF7D, RegisterValue(0, 0), "spbrgh1");
  add_sfr_register(&usart.baudcon, 0xFA7, RegisterValue(0, 0), "baudcon1");
  usart.set_eusart(true);
  // The stock register makes way for txsta1_, which wraps it. The start value 0x02 is the TRMT
  // bit, meaning that the transmitter is empty.
  remove_sfr_register(&usart.txsta);
  add_sfr_register(&txsta1_, 0xFAC, RegisterValue(0x02, 0), "txsta1");
  init_pir2(pir2, PIR2v2::TMR3IF);
  // All ones select analog input after reset, so firmware must clear a pin's bit before it can
  // read that pin as digital.
  add_sfr_register(&ancon0_, 0xF5D, RegisterValue(0xFF, 0));
  add_sfr_register(&ancon1_, 0xF5C, RegisterValue(0xFF, 0));
}

void P18FxxK80::create_iopin_map() {
  package = new Package(28);
  package->assign_pin(1, nullptr);  // MCLR/RE3
  package->assign_pin(2, m_porta->addPin(new IO_bi_directional("porta0"), 0));
  package->assign_pin(3, m_porta->addPin(new IO_bi_directional("porta1"), 1));
  package->assign_pin(4, m_porta->addPin(new IO_bi_directional("porta2"), 2));
  package->assign_pin(5, m_porta->addPin(new IO_bi_directional("porta3"), 3));
  package->assign_pin(6, nullptr);  // Vddcore
  package->assign_pin(7, m_porta->addPin(new IO_bi_directional("porta5"), 5));
  package->assign_pin(8, nullptr);  // Vss
  package->assign_pin(9, m_porta->addPin(new IO_bi_directional("porta7"), 7));
  package->assign_pin(10, m_porta->addPin(new IO_bi_directional("porta6"), 6));
  // Bit n of port C sits on pin 11 + n, so portc0 to portc7 take pins 11 to 18. Index 5 of the
  // name is its digit.
  for (unsigned bit = 0; bit < 8; ++bit) {
    char name[] = "portc0";
    name[5] = static_cast<char>('0' + bit);
    package->assign_pin(11 + bit, m_portc->addPin(new IO_bi_directional(name), bit));
  }
  package->assign_pin(19, nullptr);  // Vss
  package->assign_pin(20, nullptr);  // Vdd
  // Port B takes pins 21 to 28 in the same way, with the pin type that has pull-ups.
  for (unsigned bit = 0; bit < 8; ++bit) {
    char name[] = "portb0";
    name[5] = static_cast<char>('0' + bit);
    package->assign_pin(21 + bit, m_portb->addPin(new IO_bi_directional_pu(name), bit));
  }
  tmr1l.setIOpin(&(*m_portc)[0]);
  // The pins are clock RC3, slave select RA5, data out RC5 and data in RC4; they must have been
  // added above.
  ssp.initialize(&pir_set_def, &(*m_portc)[3], &(*m_porta)[5], &(*m_portc)[5], &(*m_portc)[4], m_trisc,
                 SSP_TYPE_MSSP);
}

void P18FxxK80::WriteSfrList() const {
  const char* path = std::getenv(kSfrListEnv);
  if (!path) return;
  FILE* out = std::fopen(path, "w");
  if (!out) return;
  // Starts behind the last plain data register and skips addresses without a real one. A line
  // reads like "0xF7F eecon1".
  for (unsigned address = last_actual_register() + 1; address < register_memory_size(); ++address) {
    Register* reg = registers[address];
    if (reg && reg->isa() != Register::INVALID_REGISTER) {
      std::fprintf(out, "0x%03X %s\n", address, reg->name().c_str());
    }
  }
  std::fclose(out);
}

}  // namespace orvanel::gpsimk80

namespace {
// The constructor of this static object registers the processor when the library is loaded, under
// any of the four names.
ProcessorConstructor k26(orvanel::gpsimk80::P18FxxK80::Construct26, "__18F26K80", "pic18f26k80", "p18f26k80",
                         "18f26k80");
ProcessorConstructor k25(orvanel::gpsimk80::P18FxxK80::Construct25, "__18F25K80", "pic18f25k80", "p18f25k80",
                         "18f25k80");
// A single entry of null pointers, which marks the end of the list at once.
Module_Types no_modules[] = {{{nullptr, nullptr}, nullptr}};
}  // namespace

// gpsim asks every library for its modules; this one adds processors only.
extern "C" Module_Types* get_mod_list() { return no_modules; }
