// The controllers of the image table's columns and the slots the table fills.
#pragma once
#include <cstdint>
#include <vector>

namespace orvanel::imagegen {

struct ControllerInfo {
  int column;
  const char* name;
  bool wide;                      // PIC24/dsPIC33: four HEX bytes per instruction word
  std::uint32_t maxProgramBytes;  // program image bytes the controller holds
  std::uint8_t familyCode;        // as its bootloader reports it
  bool jReserve;                  // PIC18 J parts: their bootloader reserves more of the top
};

// nullptr for columns the table does not use.
const ControllerInfo* ControllerForColumn(int column);

// PIC18: the bytes below the top the bootloader reserves, for version 5 and
// up (the larger reserve; the updater cuts an image there without a word).
// PIC24/dsPIC33: maxProgramBytes.
std::uint32_t ApplicationLimit(const ControllerInfo& controller);

struct SlotPosition {
  int row;
  int column;
};

// Row 32 of column 6 carries no image of its own: it points at row 16's arrays.
inline constexpr SlotPosition kSharedSlot{32, 6};
inline constexpr SlotPosition kSharedSlotSource{16, 6};

// Every slot the image table fills, row 32 of column 6 included, rows first.
const std::vector<SlotPosition>& TableSlots();

bool IsTableSlot(int row, int column);

}  // namespace orvanel::imagegen
