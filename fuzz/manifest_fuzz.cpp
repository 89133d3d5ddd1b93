// imageset.ini is hand-written. Any text must give either a manifest whose
// slots the image table can hold or an error that points at a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

#include "manifest.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orvanel::imagegen::Manifest manifest;
  orvanel::imagegen::Diagnostic error;
  if (!orvanel::imagegen::ParseManifest(text, manifest, error)) {
    Check(!error.message.empty() && error.line >= 1);
    return 0;
  }
  if (manifest.identity) Check(!manifest.identity->empty());
  std::set<std::pair<int, int>> seen;
  for (const auto& slot : manifest.slots) {
    Check(slot.row >= 0 && slot.row <= 254 && slot.column >= 0 && slot.column <= 46);
    Check(seen.insert({slot.row, slot.column}).second);
    Check(!slot.hexFile.empty());
    Check(slot.entryLength == 4 || slot.entryLength == 8);
    Check(slot.line >= 1);
    const bool extras = slot.row == 0 && (slot.column == 6 || slot.column == 7);
    const bool marks = slot.row == 0 && slot.column == 6;
    if (!extras) Check(!slot.plain);
    if (!marks) Check(slot.board == 0 && slot.preparation == 0);
  }
  return 0;
}
