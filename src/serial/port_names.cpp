/*
 * Converts between port indexes, COM names and tty names by text and arithmetic alone, without
 * looking at a device. COM names differ from indexes by one. Both tty directions read kFixedTable,
 * so they stay inverse as long as its blocks do not overlap.
 */
#include "serial/port_names.h"

#include <array>
#include <cctype>

namespace orvanel {

namespace {

struct TableBlock {
  const char* prefix;
  int firstIndex;
};

inline constexpr int kBlockSize = 32;
inline constexpr std::array<TableBlock, 3> kFixedTable = {{
    {"ttyS", 0},
    {"ttyUSB", 32},
    {"ttyACM", 64},
}};

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Decimal text without sign or leading zero, at most maxDigits long; -1 otherwise.
int PlainNumber(const std::string& text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return -1;
  // Gives each number one spelling: "05" is refused, a lone "0" passes.
  if (text.size() > 1 && text[0] == '0') return -1;
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Only text is upper-cased, so prefix must be given in capitals.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string ComName(int index) { return "COM" + std::to_string(index + 1); }

int ComIndexFromName(const std::string& name) {
  if (!StartsWithNoCase(name, "COM")) return -1;
  const int number = PlainNumber(name.substr(3), 3);
  return number >= 1 ? number - 1 : -1;
}

int FixedTableIndex(const std::string& ttyName) {
  for (const TableBlock& block : kFixedTable) {
    const std::string prefix = block.prefix;
    if (ttyName.compare(0, prefix.size(), prefix) != 0) continue;
    // "ttyS32" parses but lies outside its block, and "ttySAC0" leaves "AC0", which is no number;
    // both end at -1.
    const int unit = PlainNumber(ttyName.substr(prefix.size()), 2);
    if (unit >= 0 && unit < kBlockSize) return block.firstIndex + unit;
  }
  return -1;
}

std::string FixedTableTtyName(int index) {
  for (const TableBlock& block : kFixedTable) {
    // Index 70 gives units 70 and 38, both too high, then 70 - 64 = 6: "ttyACM6".
    const int unit = index - block.firstIndex;
    if (unit >= 0 && unit < kBlockSize) return block.prefix + std::to_string(unit);
  }
  return std::string();
}

}  // namespace orvanel
