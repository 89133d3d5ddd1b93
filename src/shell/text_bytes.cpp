/*
 * Walks byte strings one UTF-8 character at a time, to mask control characters or to shorten text
 * without splitting a character. Utf8SequenceLength is the gate for both: it returns 0 for
 * malformed input, and the callers then treat that byte as a unit of its own and go on.
 */
#include "shell/text_bytes.h"

#include <algorithm>
#include <cstdint>

namespace orvanel {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of a well-formed sequence of the given length.
std::uint32_t CodePoint(const std::string& text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. Each
  // further byte adds six bits, so E2 82 AC gives 0x20AC.
  std::uint32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
  return value;
}

bool IsControl(std::uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

}  // namespace

std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
  if (at >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  // C0 and C1 could start only overlong forms, and F5 upward would exceed 0x10FFFF.
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  const std::uint32_t value = CodePoint(text, at, length);
  // The lead byte can't rule these out: E0 80 80 decodes to 0, ED A0 80 to 0xD800 and F4 90 80 80
  // to 0x110000.
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return 0;
  return length;
}

std::string PrintableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
      // A stray byte in 0x80..0x9F is a C1 control to an 8-bit terminal.
      const auto byte = static_cast<unsigned char>(text[at]);
      // Stray bytes from 0xA0 up are copied as they are, so the result need not be valid UTF-8.
      out += byte < 0xA0 ? '?' : text[at];
      ++at;
      continue;
    }
    if (IsControl(CodePoint(text, at, length))) {
      out += '?';
    } else {
      out.append(text, at, length);
    }
    at += length;
  }
  return out;
}

std::string CutAtCharacter(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = 0;
  for (std::size_t at = 0; at < maxBytes;) {
    // A malformed byte counts as one, or the loop would never advance.
    const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(text, at), 1);
    // A character that would cross the limit is left out whole: "a" plus a two-byte character, cut
    // at 2, leaves "a".
    if (at + length > maxBytes) break;
    at += length;
    end = at;
  }
  return text.substr(0, end);
}

}  // namespace orvanel
