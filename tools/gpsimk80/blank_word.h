// A program-memory word as the chip holds it. gpsim fills words it never
// loaded with an undecodable 0x3FFF; on the chip they are blank flash, 0xFFFF.
// (A programmed 0x3FFF decodes: it is an INCFSZ.)
#pragma once

#include <gpsim/processor.h>

namespace orvanel::gpsimk80 {

inline constexpr unsigned kBlankWord = 0xFFFF;

inline unsigned ProgramWord(Processor* cpu, unsigned address) {
  constexpr unsigned kGpsimUnloaded = 0x3FFF;
  const unsigned word = cpu->get_program_memory_at_address(address);
  return word == kGpsimUnloaded && !cpu->pma->hasValid_opcode_at_address(address) ? kBlankWord : word;
}

}  // namespace orvanel::gpsimk80
