// HEX files come from firmware builds outside our control. Any text must give
// either a byte map or a located error; a byte map written back as HEX must
// read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "intel_hex.h"

namespace {

using orvanel::imagegen::Diagnostic;
using orvanel::imagegen::HexMemory;

// Aborting makes the fuzzer report the input as a crash, and unlike assert it also works with
// NDEBUG defined.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Writes one record whose bytes, checksum included, sum to 0 modulo 256. A type 04 record with
// data 00 01 sums to 07, so it ends in F9: ":020000040001F9".
void AppendRecord(std::string& text, std::uint16_t offset, std::uint8_t type, const std::uint8_t* bytes,
                  std::size_t count) {
  std::uint8_t header[4] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(offset >> 8),
                            static_cast<std::uint8_t>(offset), type};
  std::uint8_t sum = 0;
  char hex[3];
  text += ':';
  for (std::uint8_t b : header) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    text += hex;
    sum = static_cast<std::uint8_t>(sum + b);
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    text += hex;
    sum = static_cast<std::uint8_t>(sum + bytes[i]);
  }
  // The cast matters when sum is 0: 0x100 is cut to 00 and stays two digits.
  std::snprintf(hex, sizeof hex, "%02X", static_cast<std::uint8_t>(0x100 - sum));
  text += hex;
  text += '\n';
}

// Runs of up to 16 consecutive bytes, a type 04 record at every new 64 KiB page.
std::string WriteHex(const HexMemory& memory) {
  std::string text;
  // Page 0 needs no type 04 record, because a HEX file starts with upper address 0.
  std::uint32_t page = 0;
  auto it = memory.begin();
  while (it != memory.end()) {
    const std::uint32_t first = it->first;
    if ((first >> 16) != page) {
      page = first >> 16;
      const std::uint8_t upper[2] = {static_cast<std::uint8_t>(page >> 8), static_cast<std::uint8_t>(page)};
      AppendRecord(text, 0, 0x04, upper, 2);
    }
    std::uint8_t run[16];
    std::size_t count = 0;
    // A run ends at a gap, at 16 bytes or at a page edge, since a record's offset has only 16
    // bits. Bytes from 0xFFFE to 0x10001 become two bytes at FFFE, a type 04 record for page 1,
    // then two bytes at 0000.
    while (it != memory.end() && count < sizeof run && it->first == first + count &&
           (it->first >> 16) == page) {
      run[count++] = it->second.value;
      ++it;
    }
    AppendRecord(text, static_cast<std::uint16_t>(first), 0x00, run, count);
  }
  return text + ":00000001FF\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  HexMemory memory;
  Diagnostic error;
  if (!orvanel::imagegen::ParseIntelHex(text, memory, error)) {
    Check(!error.message.empty() && error.line >= 0);
    return 0;
  }
  for (const auto& [address, byte] : memory) Check(byte.line >= 1);

  HexMemory again;
  Diagnostic againError;
  Check(orvanel::imagegen::ParseIntelHex(WriteHex(memory), again, againError));
  // Equal sizes must be established first, as the loop below tests only the end of memory while it
  // advances both iterators. Line numbers are not compared, because the rewritten text lays out
  // its records differently.
  Check(again.size() == memory.size());
  for (auto a = memory.begin(), b = again.begin(); a != memory.end(); ++a, ++b) {
    Check(a->first == b->first && a->second.value == b->second.value);
  }
  return 0;
}
