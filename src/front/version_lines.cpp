/*
 * Turns the image store into the text lines of the version list. A fixed catalogue says which
 * table column and rows to look at for each device; each image found there gives up two mark
 * bytes, unscrambled with the store's key, and these index the board, connector and preparation
 * names. PresentCatalogueEntries gathers the marks and FormatVersionLine words them, so the dialog
 * and VersionListLines share both steps.
 */
#include "front/version_lines.h"

#include <cstdio>

#include "images/image_table.h"
#include "protocol/board_names.h"

namespace orvanel {

// Indexed by the same board byte as BoardNameTable, so the order of the two must stay in step. The
// range check uses kBoardNameCount, so this table needs at least that many entries.
const std::array<const char*, kConnectorCount> BoardConnectorTable = {
    "UNK",    "UNK",    "2x5",    "2x5",    "DB9",    "DB9",    "2x10",   "2x10",   "SCR-6",
    "SCR-8",  "2x13",   "2x13",   "2x17",   "1x6",    "1x8",    "1x10",   "SCR-4",  "SCR-6",
    "M8-4",   "M12-5",  "M12-8",  "FFC-10", "FFC-14", "RJ45",   "RJ45",   "2xRJ45", "2xRJ45",
    "RJ12",   "RJ12",   "SCR-3",  "SCR-5",  "2x20",   "SCR-10",
};

const std::array<const char*, kPreparationCount> PreparationNameTable = {
    "NONE", "CAN", "RS485", "CAN+RS485", "LIN", "CAN+LIN", "RS232", "CAN+RS232", "USB", "CAN+USB",
    "ETH",
};

namespace {

struct CatalogueGroup {
  const char* deviceName;
  int column;
  std::vector<int> variantRows;  // listed when row 0 holds no image
  // Offset of the board byte in the program image; the preparation byte follows it directly.
  int boardOffset;
};

const std::vector<CatalogueGroup>& Catalogue() {
  static const std::vector<CatalogueGroup> groups = {
      {"24HJ64", 6, {5, 6, 7, 8, 11, 16, 19}, 1024},
      {"2580  ", 1, {2, 4, 5, 6}, 14},
      {"258   ", 0, {2, 4, 5, 6}, 14},
      {"2480  ", 2, {}, 14},
      {"248   ", 3, {}, 14},
      {"2320  ", 4, {}, 14},
      {"24J10 ", 5, {}, 14},
  };
  return groups;
}

// Length 0 is a slot that was not filled and length 1 a placeholder, so both count as absent.
bool Present(const ImageSlot& slot) { return slot.ProgramLength > 1; }

// An image too short to hold its marks reads them as 0 instead of reading past its end.
std::uint8_t MarkByte(const ImageSlot& slot, int offset, std::uint8_t key) {
  if (slot.ProgramImage == nullptr || offset >= slot.ProgramLength) return 0;
  return static_cast<std::uint8_t>(slot.ProgramImage[offset] ^ key);
}

}  // namespace

std::string FormatVersionLine(std::int8_t lineNumber, const std::string& deviceName,
                              std::int8_t boardByte, std::uint8_t preparationByte) {
  const char* board;
  const char* connector;
  const char* preparation = "UNKNOWN";
  const char* mark = " ";
  // The byte is signed, so marks from 0x80 up are negative and take the fallback branches, as 0
  // does.
  if (boardByte > 0 && boardByte < static_cast<int>(kBoardNameCount)) {
    board = BoardNameTable[boardByte];
    connector = BoardConnectorTable[boardByte];
    // Drops bit 7, tested below, and bit 4 before the lookup. For example 0x83 gives index 3,
    // "CAN+RS485", with the mark "RES", while the code at the end of the line still prints the
    // full 83.
    const int index = preparationByte & 0x6F;
    if (index > 0 && index < static_cast<int>(kPreparationCount)) {
      preparation = PreparationNameTable[index];
    }
    if (preparationByte & 0x80) mark = "RES";
  } else if (lineNumber <= 5) {
    board = BoardNameTable[2];
    connector = BoardConnectorTable[2];
  } else {
    board = BoardNameTable[0];
    connector = BoardConnectorTable[3];
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s - %s[%s] - %s  %s[Code:%02x]", deviceName.c_str(), board,
                connector, preparation, mark, preparationByte);
  return line;
}

std::vector<VersionEntry> PresentCatalogueEntries(const ImageStore& images) {
  std::vector<VersionEntry> entries;
  // The marks of all the entries are unscrambled with this one key, the same that
  // LoadImageIdentity uses.
  const std::uint8_t key = images.ImageKey(0);
  auto list = [&](const CatalogueGroup& group, int row) {
    const ImageSlot& slot = images.Slot(row, group.column);
    if (!Present(slot)) return;
    entries.push_back({group.deviceName,
                       static_cast<std::int8_t>(MarkByte(slot, group.boardOffset, key)),
                       MarkByte(slot, group.boardOffset + 1, key)});
  };
  for (const CatalogueGroup& group : Catalogue()) {
    // An image in row 0 stands for the whole group and hides its variant rows. With row 0 empty,
    // "2580  " lists whichever of rows 2, 4, 5 and 6 hold an image. A group without variant rows
    // also comes here, and list() drops it if row 0 is absent.
    if (Present(images.Slot(0, group.column)) || group.variantRows.empty()) {
      list(group, 0);
      continue;
    }
    for (int row : group.variantRows) list(group, row);
  }
  return entries;
}

// Gives the same lines in the same order as the dialog's FillVersionList, but as a vector that
// needs no list box.
std::vector<std::string> VersionListLines(const ImageStore& images) {
  std::vector<std::string> lines = {kVersionListHeader, kVersionListRule};
  std::int8_t lineNumber = 0;
  for (const VersionEntry& entry : PresentCatalogueEntries(images)) {
    lines.push_back(
        FormatVersionLine(lineNumber++, entry.deviceName, entry.boardByte, entry.preparationByte));
  }
  return lines;
}

}  // namespace orvanel
