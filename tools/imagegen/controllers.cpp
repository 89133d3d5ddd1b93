/*
 * Keeps the fixed facts about each controller column and the list of slots in the image table.
 * ControllerForColumn hands out entries of one constant array, and ApplicationLimit works out from
 * such an entry how long a program image may be. TableSlots builds the slot list on first use, and
 * IsTableSlot searches that same list.
 */
#include "controllers.h"

#include "images/boot_parameters.h"

namespace orvanel::imagegen {
namespace {

// Sizes in image bytes: one per address on PIC18, two per address unit on PIC24/dsPIC33.
constexpr ControllerInfo kControllers[] = {
    {0, "PIC18F258", false, 0x8000, 0x42, false},
    {1, "PIC18F2580", false, 0x8000, 0x43, false},
    {2, "PIC18F2480", false, 0x4000, 0x44, false},
    {3, "PIC18F248", false, 0x4000, 0x45, false},
    {4, "PIC18F2320", false, 0x2000, 0x46, false},
    {5, "PIC18F24J10", false, 0x4000, 0xC7, true},
    {6, "dsPIC33FJ64/PIC24HJ64", true, 0xAC00 * 2, 0xFC, false},
    {7, "dsPIC33FJ128/PIC24HJ128", true, 0x15800 * 2, 0xFD, false},
    {8, "PIC18F25K80", false, 0x8000, 0x47, false},
    {9, "PIC18F26K80", false, 0x10000, 0x48, false},
};

std::vector<SlotPosition> MakeTableSlots() {
  std::vector<SlotPosition> slots;
  for (int column = 0; column <= 9; ++column) slots.push_back({0, column});
  for (int row : {2, 4, 5, 6}) {
    slots.push_back({row, 0});
    slots.push_back({row, 1});
  }
  // Row 32 is listed too, so IsTableSlot(32, 6) is true; a caller that wants only slots with their
  // own image has to leave out kSharedSlot itself.
  for (int row : {5, 6, 7, 8, 11, 16, 19, 32}) slots.push_back({row, 6});
  return slots;
}

}  // namespace

const ControllerInfo* ControllerForColumn(int column) {
  for (const ControllerInfo& controller : kControllers) {
    if (controller.column == column) return &controller;
  }
  return nullptr;
}

std::uint32_t ApplicationLimit(const ControllerInfo& controller) {
  if (controller.wide) return controller.maxProgramBytes;
  // The updater's own boot parameters, so the two cannot disagree.
  BootParameters boot;
  boot.SetTargetParameters(controller.familyCode, 5);
  const std::int32_t reserve = controller.jReserve ? boot.TopReserveJ : boot.TopReserve;
  // An image may be exactly this long, its last byte one address lower. The subtraction is
  // unsigned, so a reserve above maxProgramBytes would wrap to a huge limit.
  return controller.maxProgramBytes - static_cast<std::uint32_t>(reserve);
}

const std::vector<SlotPosition>& TableSlots() {
  static const std::vector<SlotPosition> slots = MakeTableSlots();
  return slots;
}

bool IsTableSlot(int row, int column) {
  for (const SlotPosition& slot : TableSlots()) {
    if (slot.row == row && slot.column == column) return true;
  }
  return false;
}

}  // namespace orvanel::imagegen
