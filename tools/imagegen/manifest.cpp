/*
 * Parses the manifest in one pass, line by line, and stops at the first error. A header line opens
 * a new slot at the back of manifest.slots, and the key lines after it fill that slot, so the
 * current section is simply the last element. Checks on a single value happen as its line is read,
 * while required keys are checked when the section ends, at the next header or at the end of the
 * text.
 */
#include "manifest.h"

#include <set>

#include "controllers.h"
#include "text_lines.h"

namespace orvanel::imagegen {
namespace {

std::string SectionName(int row, int column) {
  return "[row " + std::to_string(row) + " column " + std::to_string(column) + "]";
}

// "[row R column C]" with any blanks between the words.
bool ParseSectionHeader(std::string_view line, int lineNumber, ManifestSlot& slot, Diagnostic& error) {
  const std::string_view malformed = "section header must read [row R column C]";
  // The caller passes a line that starts with '[', so back() has a character to read. A lone "["
  // fails here, which keeps size() - 2 below from wrapping around.
  if (line.back() != ']') return Fail(error, lineNumber, std::string(malformed));
  std::string_view inside = Trim(line.substr(1, line.size() - 2));
  std::vector<std::string_view> words;
  while (!inside.empty()) {
    const std::size_t end = inside.find_first_of(" \t");
    words.push_back(inside.substr(0, end));
    // Trimming the remainder swallows a whole run of blanks, so no empty words arise: "row  0
    // column 9" gives row, 0, column, 9.
    inside = end == std::string_view::npos ? std::string_view() : Trim(inside.substr(end));
  }
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  // The word count is tested first because the later operands index up to words[3]. The wide limit
  // of 0xFFFF lets row 300 through to the range message below, while 70000 counts as malformed.
  if (words.size() != 4 || words[0] != "row" || words[2] != "column" ||
      !ParseNumber(words[1], 0xFFFF, row) || !ParseNumber(words[3], 0xFFFF, column)) {
    return Fail(error, lineNumber, std::string(malformed));
  }
  if (row > 254) return Fail(error, lineNumber, "row " + std::to_string(row) + " is out of range (0 to 254)");
  if (column > 46) return Fail(error, lineNumber, "column " + std::to_string(column) + " is out of range (0 to 46)");
  const int r = static_cast<int>(row);
  const int c = static_cast<int>(column);
  // Tested ahead of IsTableSlot so that this slot gets a message naming the section to use
  // instead.
  if (r == kSharedSlot.row && c == kSharedSlot.column) {
    return Fail(error, lineNumber, SectionName(r, c) + " shares the image of " +
                                       SectionName(kSharedSlotSource.row, kSharedSlotSource.column) +
                                       "; give that section instead");
  }
  if (!IsTableSlot(r, c)) return Fail(error, lineNumber, SectionName(r, c) + " is not a slot the image table fills");
  // The slot is written only once every check has passed; a failed header leaves it as it was.
  slot.row = r;
  slot.column = c;
  slot.line = lineNumber;
  return true;
}

bool ParseByteValue(std::string_view key, std::string_view value, int lineNumber, std::uint8_t& out,
                    Diagnostic& error) {
  std::uint32_t number = 0;
  if (!ParseNumber(value, 255, number)) {
    return Fail(error, lineNumber, std::string(key) + " must be a number from 0 to 255");
  }
  out = static_cast<std::uint8_t>(number);
  return true;
}

// Which keys are legal depends on the slot's position, so the header must have set row and column
// before this runs.
bool ApplySlotKey(std::string_view key, std::string_view value, int lineNumber, ManifestSlot& slot,
                  Diagnostic& error) {
  const bool extrasAllowed = slot.row == 0 && (slot.column == 6 || slot.column == 7);
  const bool marksAllowed = slot.row == 0 && slot.column == 6;
  if (key == "hex") {
    if (value.empty()) return Fail(error, lineNumber, "hex needs a file name");
    slot.hexFile = std::string(value);
    return true;
  }
  if (key == "entry") {
    // Compared as text, so "08" and "0x8" are refused, and the single digit left converts
    // directly: '8' - '0' is 8.
    if (value != "4" && value != "8") return Fail(error, lineNumber, "entry must be 4 or 8");
    slot.entryLength = value[0] - '0';
    return true;
  }
  if (key == "plain") {
    // Position is judged before the value, so even plain=0 is an error in other slots.
    if (!extrasAllowed) return Fail(error, lineNumber, "plain is allowed only in row 0 of columns 6 and 7");
    if (value != "0" && value != "1") return Fail(error, lineNumber, "plain must be 0 or 1");
    slot.plain = value == "1";
    return true;
  }
  if (key == "board" || key == "preparation") {
    if (!marksAllowed) return Fail(error, lineNumber, std::string(key) + " is allowed only in row 0 of column 6");
    // The conditional yields a reference to the chosen field, and ParseByteValue writes straight
    // into it.
    return ParseByteValue(key, value, lineNumber, key == "board" ? slot.board : slot.preparation, error);
  }
  return Fail(error, lineNumber, "unknown key '" + std::string(key) + "'");
}

bool FinishSlot(const ManifestSlot& slot, Diagnostic& error) {
  const std::string name = SectionName(slot.row, slot.column);
  if (slot.hexFile.empty()) return Fail(error, slot.line, name + " has no hex= line");
  // Zero can stand for "not given" because ApplySlotKey accepts only 4 and 8. The error points at
  // the section header, as there is no line of its own to blame.
  if (slot.entryLength == 0) return Fail(error, slot.line, name + " has no entry= line");
  return true;
}

}  // namespace

bool ParseManifest(std::string_view text, Manifest& manifest, Diagnostic& error) {
  // Starts from an empty manifest whatever the caller passed in. After a failure it holds the part
  // read so far.
  manifest = Manifest{};
  std::set<std::pair<int, int>> seenSlots;
  std::set<std::string> seenKeys;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const int lineNumber = static_cast<int>(index) + 1;
    std::string_view line = lines[index];
    // Without a '#', find gives npos and substr keeps the whole line. Cutting before trimming also
    // removes the blanks in front of a comment.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    if (line.front() == '[') {
      // A header ends the section before it, so that section's missing keys are reported ahead of
      // any fault in the new header.
      if (!manifest.slots.empty() && !FinishSlot(manifest.slots.back(), error)) return false;
      ManifestSlot slot;
      if (!ParseSectionHeader(line, lineNumber, slot, error)) return false;
      if (!seenSlots.insert({slot.row, slot.column}).second) {
        return Fail(error, lineNumber, SectionName(slot.row, slot.column) + " is given twice");
      }
      manifest.slots.push_back(slot);
      // Duplicates are tracked per section; without this, the second section's hex line would be
      // refused.
      seenKeys.clear();
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Fail(error, lineNumber, "expected key=value or a [row R column C] section");
    const std::string_view key = Trim(line.substr(0, equals));
    // Only the first '=' separates, so a value may contain more of them.
    const std::string_view value = Trim(line.substr(equals + 1));
    if (manifest.slots.empty()) {
      if (key != "identity") return Fail(error, lineNumber, "unknown key '" + std::string(key) + "' before the first section");
      if (manifest.identity) return Fail(error, lineNumber, "identity is given twice");
      if (value.empty()) return Fail(error, lineNumber, "identity is empty (leave the line out for a build without identity)");
      manifest.identity = std::string(value);
      continue;
    }
    if (!seenKeys.insert(std::string(key)).second) return Fail(error, lineNumber, std::string(key) + " is given twice in this section");
    if (!ApplySlotKey(key, value, lineNumber, manifest.slots.back(), error)) return false;
  }
  // The last section has no header after it to trigger this check. A manifest with no sections
  // passes.
  if (!manifest.slots.empty() && !FinishSlot(manifest.slots.back(), error)) return false;
  return true;
}

}  // namespace orvanel::imagegen
