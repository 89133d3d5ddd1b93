/*
 * Builds the identity and record replies as byte vectors from a controller's configuration.
 */
#include "replies.h"

#include <algorithm>

namespace orvanel::devsim {
namespace {

constexpr std::size_t kRecordTextBytes = 24;

}  // namespace

std::vector<std::uint8_t> IdentityBytes(const ControllerConfig& c) {
  if (c.short_identity) return {c.family, kAck};
  return {'V', c.version, c.family, c.board, c.preparation, kAck};
}

bool SendsRecord(const ControllerConfig& c) {
  return !c.short_identity && c.record && c.version >= 8 && c.version <= 31;
}

// The record must be present, which SendsRecord checks. The length byte is 28: 24 text bytes and
// two 16-bit values, without the ignored byte or the closing 'K'.
std::vector<std::uint8_t> RecordBytes(const ControllerConfig& c) {
  std::vector<std::uint8_t> b = {'R', static_cast<std::uint8_t>(kRecordTextBytes + 4), 0x00};
  std::vector<std::uint8_t> text(kRecordTextBytes, 0x00);
  std::copy_n(c.record->text.begin(), std::min(c.record->text.size(), kRecordTextBytes), text.begin());
  b.insert(b.end(), text.begin(), text.end());
  const std::uint16_t s = c.record->protected_start;
  const std::uint16_t l = c.record->protected_length;
  // Low byte first: a start of 0x7E80 goes out as 80 7E.
  b.insert(b.end(), {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 8),
                     static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(l >> 8), kAck});
  return b;
}

}  // namespace orvanel::devsim
