// The device's byte stream is untrusted: whatever arrives, the record text
// stays terminated inside its 25 bytes and the parser state stays in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "protocol/reply_parser.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameIdentityBytes(const orvanel::DeviceIdentity& a, const orvanel::DeviceIdentity& b) {
  return a.BootloaderVersion == b.BootloaderVersion && a.FamilyCode == b.FamilyCode &&
         a.BoardCode == b.BoardCode && a.Preparation == b.Preparation;
}

void CheckInvariants(const orvanel::ReplyParser& p) {
  Check(p.StagingPosition >= -1 && p.StagingPosition <= 3);
  Check(p.Record.Text[sizeof p.Record.Text - 1] == '\0');
  Check(std::memchr(p.Record.Text, '\0', sizeof p.Record.Text) != nullptr);
  Check(p.Record.Position <= p.Record.Length || p.Record.State != orvanel::RecordParse::Data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvanel::ReplyParser parser;
  for (std::size_t i = 0; i < size; ++i) {
    const bool inRecordData = parser.Record.State == orvanel::RecordParse::Data &&
                              parser.Record.Position < parser.Record.Length;
    const std::uint32_t at = parser.Record.Position;
    const std::uint16_t start = parser.Record.ProtectedStart;
    const std::uint16_t length = parser.Record.ProtectedLength;
    const bool idleAck = parser.Record.State == orvanel::RecordParse::Idle && data[i] == 'K';

    parser.Feed(data[i]);
    CheckInvariants(parser);

    // A text byte must never spill into the protected range fields next to it.
    if (inRecordData && at < 24) {
      Check(parser.Record.ProtectedStart == start && parser.Record.ProtectedLength == length);
      Check(std::strlen(parser.Record.Text) <= at + 1);
    }
    if (idleAck) Check(parser.AckReceived && SameIdentityBytes(parser.Identity, parser.Staging));
  }

  // Feeding the whole read at once must match feeding it byte by byte.
  orvanel::ReplyParser bulk;
  bulk.Feed(data, size);
  Check(SameIdentityBytes(bulk.Identity, parser.Identity) && bulk.Identity.Extended == parser.Identity.Extended);
  Check(bulk.StagingPosition == parser.StagingPosition && bulk.Record.State == parser.Record.State);
  Check(std::strcmp(bulk.Record.Text, parser.Record.Text) == 0);
  Check(bulk.AckReceived == parser.AckReceived && bulk.NakReceived == parser.NakReceived);

  // What a search does between tries leaves the state usable.
  parser.ResetRecord();
  parser.ClearIdentity();
  CheckInvariants(parser);
  Check(parser.Record.Text[0] == '\0');
  return 0;
}
