/*
 * Turns the device's bytes, one at a time, into committed identities, device records and
 * acknowledge flags. Identity bytes collect in Staging and reach Identity only when a 'K' arrives,
 * so readers of the four codes do not see a half-received set. An open record takes every byte
 * until its closing 'K', and all state lives in the object, so a message may be split over several
 * Feed calls. A record can open only after an identity with a suitable version was committed.
 */
#include "protocol/reply_parser.h"

#include "protocol/protocol_constants.h"

namespace orvanel {
namespace {

bool RecordVersion(std::uint8_t version) { return version >= 8 && version <= 31; }

}  // namespace

void ReplyParser::Feed(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Feed(bytes[i]);
}

// The record test comes first so that a 'K', 'N' or 'V' inside record data is stored as data.
void ReplyParser::Feed(std::uint8_t byte) {
  if (Record.State != RecordParse::Idle) {
    FeedRecord(byte);
    return;
  }
  FeedIdle(byte);
}

void ReplyParser::FeedRecord(std::uint8_t byte) {
  switch (Record.State) {
    case RecordParse::ExpectLength:
      Record.Length = byte;
      Record.Position = 0;
      Record.State = RecordParse::SkipOne;
      return;
    case RecordParse::SkipOne:
      Record.State = RecordParse::Data;
      return;
    case RecordParse::Data:
      break;
    case RecordParse::Idle:
      return;
  }
  // Once Length bytes are in, everything but 'K' is dropped. This 'K' closes the record without
  // setting AckReceived.
  if (Record.Position >= Record.Length) {
    if (byte == wire::kAck) {
      Record.Complete = true;
      Record.State = RecordParse::Idle;
    }
    return;
  }
  const std::uint32_t at = Record.Position;
  if (at < wire::kRecordTextMax) {
    Record.Text[at] = static_cast<char>(byte);
    Record.Text[at + 1] = '\0';
  } else if (at == 24) {
    // Both range values arrive low byte first: 0x00 then 0x10 gives 0x1000. Bytes from position 28
    // on are counted but not kept.
    Record.ProtectedStart = static_cast<std::uint16_t>((Record.ProtectedStart & 0xFF00) | byte);
  } else if (at == 25) {
    Record.ProtectedStart = static_cast<std::uint16_t>((Record.ProtectedStart & 0x00FF) | (byte << 8));
  } else if (at == 26) {
    Record.ProtectedLength = static_cast<std::uint16_t>((Record.ProtectedLength & 0xFF00) | byte);
  } else if (at == 27) {
    Record.ProtectedLength = static_cast<std::uint16_t>((Record.ProtectedLength & 0x00FF) | (byte << 8));
  }
  Record.Position = at + 1;
}

void ReplyParser::FeedIdle(std::uint8_t byte) {
  if (byte == wire::kRecord && RecordVersion(Identity.BootloaderVersion)) {
    Record.Position = 0;
    Record.State = RecordParse::ExpectLength;
    return;
  }
  if (byte == wire::kAck) {
    // Any 'K' copies Staging again, including one that answers a frame, so a value written
    // straight into Identity lasts only until the next one.
    Identity.FamilyCode = Staging.FamilyCode;
    Identity.BootloaderVersion = Staging.BootloaderVersion;
    Identity.BoardCode = Staging.BoardCode;
    Identity.Preparation = Staging.Preparation;
    AckReceived = true;
    return;
  }
  if (byte == wire::kNak) {
    NakReceived = true;
    return;
  }
  if (byte == wire::kExtendedIdentity) {
    Identity.Extended = true;
    // Version 1 holds if 'V' is followed by no version byte.
    Staging.BootloaderVersion = 1;
    StagingPosition = 0;
    Record.Complete = false;
    return;
  }
  switch (StagingPosition) {
    case 0:
      Staging.BootloaderVersion = byte;
      StagingPosition = 1;
      return;
    case 1:
      Staging.FamilyCode = byte;
      StagingPosition = 2;
      return;
    case 2:
      Staging.BoardCode = byte;
      StagingPosition = 3;
      return;
    case 3:
      Staging.Preparation = byte;
      StagingPosition = kStagingNone;
      return;
    default:
      // A short identity is a single family code byte.
      Identity.Extended = false;
      Staging.BootloaderVersion = 0;
      Staging.FamilyCode = byte;
      return;
  }
}

// Length and Position need no reset, since the next record sets both as it opens; Complete is
// cleared by 'V'.
void ReplyParser::ResetRecord() {
  Record.State = RecordParse::Idle;
  Record.Text[0] = '\0';
  Record.ProtectedStart = 0;
  Record.ProtectedLength = 0;
}

void ReplyParser::ClearIdentity() {
  Identity.BootloaderVersion = 0;
  Identity.FamilyCode = 0;
  Identity.BoardCode = 0;
  Identity.Preparation = 0;
}

}  // namespace orvanel
