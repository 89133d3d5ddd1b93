/*
 * Walks the table's slots in order and builds each one the manifest names: read the HEX file,
 * parse it, build the images, then scramble the program unless the slot is plain. The first
 * failure ends the run.
 */
#include "image_set.h"

#include <filesystem>

#include "controllers.h"
#include "intel_hex.h"
#include "scrambler.h"

namespace orvanel::imagegen {
namespace {

bool BuildSlot(const ManifestSlot& entry, const std::string& manifestPath, std::uint8_t keyConstant,
               const FileReader& readFile, SlotImage& slot, Diagnostic& error) {
  // An absolute HEX file name replaces the manifest's directory instead of being joined to it.
  const std::filesystem::path hexPath =
      std::filesystem::path(manifestPath).parent_path() / std::filesystem::path(entry.hexFile);
  std::string text;
  if (!readFile(hexPath.string(), text)) {
    error.file = manifestPath;
    return Fail(error, entry.line, "cannot read HEX file " + hexPath.string());
  }
  HexMemory memory;
  // Set before parsing, because the parser and the builder report only line and message.
  error.file = hexPath.string();
  if (!ParseIntelHex(text, memory, error)) return false;
  // Never null here: the caller passes only entries that match a table slot, and those use columns
  // 0 to 9, which all have a controller.
  const ControllerInfo& controller = *ControllerForColumn(entry.column);
  if (!BuildImage(memory, controller, entry.entryLength, slot.image, error)) return false;
  slot.present = true;
  slot.plain = entry.plain;
  slot.board = entry.board;
  slot.preparation = entry.preparation;
  // Comes after BuildImage, so entryCode keeps the unscrambled bytes.
  if (!slot.plain) ScrambleProgram(slot.image.program, controller.wide, keyConstant);
  return true;
}

}  // namespace

bool AssembleImageSet(const Manifest& manifest, const std::string& manifestPath, std::uint8_t keyConstant,
                      const FileReader& readFile, ImageSetData& set, Diagnostic& error) {
  set = ImageSetData{};
  set.identity = manifest.identity;
  for (const SlotPosition& position : TableSlots()) {
    if (position.row == kSharedSlot.row && position.column == kSharedSlot.column) continue;
    SlotImage slot;
    slot.row = position.row;
    slot.column = position.column;
    for (const ManifestSlot& entry : manifest.slots) {
      if (entry.row != position.row || entry.column != position.column) continue;
      if (!BuildSlot(entry, manifestPath, keyConstant, readFile, slot, error)) return false;
    }
    // A slot without a manifest entry is stored too, with present still false, which keeps the
    // table order complete.
    set.slots.push_back(std::move(slot));
  }
  return true;
}

}  // namespace orvanel::imagegen
