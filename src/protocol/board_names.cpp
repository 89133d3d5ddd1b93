/*
 * Looks up a board's display name by using its code as the index into a fixed table. Codes 0 and
 * 33 upwards get entry 2, so BoardName(0) gives "BASE-2" while BoardName(1) gives "UNK".
 */
#include "protocol/board_names.h"

namespace orvanel {

// Position is the code: 0x20 is entry 32, "MOTOR-32". Inserting a name shifts all codes after it.
const std::array<const char*, kBoardNameCount> BoardNameTable = {
    "UNK", "UNK", "BASE-2", "BASE-3", "CAN-4", "CAN-5",
    "DUO-6", "DUO-7", "RELAY-8", "RELAY-9", "IO-10", "IO-11",
    "IO-12", "MINI-13", "MINI-14", "MINI-15", "MOTOR-16", "MOTOR-17",
    "SENS-18", "SENS-19", "SENS-20", "DISP-21", "DISP-22", "GATE-23",
    "GATE-24", "HUB-25", "HUB-26", "LINK-27", "LINK-28", "PWR-29",
    "PWR-30", "PWR-31", "MOTOR-32",
};

const char* BoardName(std::uint8_t code) {
  if (code > 0 && code < kBoardNameCount) return BoardNameTable[code];
  return BoardNameTable[2];
}

}  // namespace orvanel
