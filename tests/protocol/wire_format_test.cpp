// Frame building and the reply parser, from tables of bytes.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/frames.h"
#include "protocol/reply_parser.h"

namespace orvanel {
namespace {

TEST(BlockChecksum, MakesTheFrameSumToZero) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint8_t checksum;
  };
  // The checksum is the byte sum negated modulo 256. For 0xF0 + 0xF0 + 0x10 = 0x1F0 the low byte
  // is 0xF0, and 0x100 - 0xF0 gives 0x10. An empty range gives zero.
  const Case cases[] = {
      {{}, 0x00},
      {{0x01}, 0xFF},
      {{0xF0, 0xF0, 0x10}, 0x10},  // 0x1F0
      {{0x00, 0x7E, 0x40, 0x40}, 0x02},
      {{0x40, 0x02, 0xAB, 0x01, 0x00}, static_cast<std::uint8_t>(-(0x40 + 0x02 + 0xAB + 0x01))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlockChecksum(c.bytes.data(), c.bytes.size()), c.checksum);
    std::uint8_t sum = c.checksum;
    for (auto b : c.bytes) sum = static_cast<std::uint8_t>(sum + b);
    EXPECT_EQ(sum, 0);
  }
}

TEST(BootFrame, CarriesASixteenBitSumHighByteFirst) {
  // A null payload is accepted with length 0. The frame is then the first byte, the length byte
  // and the two sum bytes.
  EXPECT_EQ(BuildBootFrame(0x04, nullptr, 0), (std::vector<std::uint8_t>{0x04, 0x00, 0x00, 0x04}));
  std::vector<std::uint8_t> token(15, 0xFF);
  const auto frame = BuildBootFrame(0x00, token.data(), 15);
  ASSERT_EQ(frame.size(), 19u);
  // The sum takes in the length byte as well as the payload: 15 + 15 * 255 = 3840, or 0x0F00, so
  // byte 17 is 0x0F and byte 18 is 0x00. A sum kept in eight bits would lose the high byte.
  const unsigned sum = 15 + 15 * 0xFF;  // 0x0EF4
  EXPECT_EQ(frame[17], sum >> 8);
  EXPECT_EQ(frame[18], sum & 0xFF);
}

TEST(BlockHeader, UsesOneLengthByteUpTo255AndTwoAbove) {
  std::uint8_t out[5] = {};
  EXPECT_EQ(WriteBlockHeader(out, 0x000040, 64, 64), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x40, 0x40}));
  EXPECT_EQ(WriteBlockHeader(out, 0x000180, 256, 256), 5u);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5),
            (std::vector<std::uint8_t>{0x00, 0x01, 0x80, 0x01, 0x00}));
  // The width of the length field follows the block size in the third argument, not the count in
  // the fourth. A short block of 44 bytes with block size 256 still gets two length bytes, 0x00
  // 0x2C.
  EXPECT_EQ(WriteBlockHeader(out, 0x000080, 256, 44), 5u);
  EXPECT_EQ(out[3], 0x00);
  EXPECT_EQ(out[4], 0x2C);
}

// The parser is taken by value and handed back, so a test continues a stream by assigning the
// result to its own parser. Without the second argument the bytes meet a fresh one.
ReplyParser Fed(const std::vector<std::uint8_t>& bytes, ReplyParser parser = {}) {
  parser.Feed(bytes.data(), bytes.size());
  return parser;
}

TEST(ReplyParser, CommitsAnExtendedIdentityOnK) {
  const ReplyParser p = Fed({'V', 0x09, 0x43, 0x02, 0x01, 'K'});
  EXPECT_EQ(p.Identity.BootloaderVersion, 9);
  EXPECT_EQ(p.Identity.FamilyCode, 0x43);
  EXPECT_EQ(p.Identity.BoardCode, 2);
  EXPECT_EQ(p.Identity.Preparation, 1);
  EXPECT_TRUE(p.Identity.Extended);
  EXPECT_TRUE(p.AckReceived);
}

TEST(ReplyParser, ShortIdentityAfterACompletedOneClearsTheVersion) {
  ReplyParser p = Fed({'V', 0x09, 0x43, 0x02, 0x01, 'K'});
  // The flag would otherwise be carried over from the first reply, and the last check would pass
  // without the second 'K' being seen.
  p.AckReceived = false;
  p = Fed({0x43, 'K'}, p);
  EXPECT_EQ(p.Identity.FamilyCode, 0x43);
  EXPECT_EQ(p.Identity.BootloaderVersion, 0);
  EXPECT_FALSE(p.Identity.Extended);
  EXPECT_TRUE(p.AckReceived);
}

TEST(ReplyParser, NSetsNakWithoutCommitting) {
  const ReplyParser p = Fed({'N'});
  EXPECT_TRUE(p.NakReceived);
  EXPECT_FALSE(p.AckReceived);
  EXPECT_EQ(p.Identity.FamilyCode, 0);
}

// The length byte and the number of data bytes are separate arguments. Data bytes 0 to 23 are
// text, 24 to 27 are two 16-bit values sent high byte first (0x0200 and 0x0010), and further ones
// are 'K'. One more 'K' closes the stream.
std::vector<std::uint8_t> RecordStream(std::uint8_t length, std::size_t dataBytes) {
  std::vector<std::uint8_t> s = {'R', length, 0xEE};
  const char* text = "FIRMWARE RELEASE 1.14 AB";  // 24 characters
  for (std::size_t i = 0; i < 24 && i < dataBytes; ++i) s.push_back(static_cast<std::uint8_t>(text[i]));
  const std::uint8_t tail[] = {0x00, 0x02, 0x10, 0x00};
  for (std::size_t i = 24; i < dataBytes; ++i) s.push_back(i < 28 ? tail[i - 24] : 'K');
  s.push_back('K');
  return s;
}

TEST(ReplyParser, ReadsARecordAfterAVersionFrom8To31) {
  ReplyParser p = Fed({'V', 0x09, 0x43, 0x02, 0x01, 'K'});
  p = Fed(RecordStream(28, 28), p);
  EXPECT_STREQ(p.Record.Text, "FIRMWARE RELEASE 1.14 AB");
  EXPECT_EQ(p.Record.ProtectedStart, 0x0200);
  EXPECT_EQ(p.Record.ProtectedLength, 0x0010);
  EXPECT_TRUE(p.Record.Complete);
  EXPECT_EQ(p.Record.State, RecordParse::Idle);
}

TEST(ReplyParser, KeepsOnlyTheFirst28RecordBytesAndTakesKAsData) {
  // 0x1F is 31, the highest version after which 'R' still opens a record; 32 is tried further
  // down.
  ReplyParser p = Fed({'V', 0x1F, 0x43, 0x02, 0x01, 'K'});
  p = Fed(RecordStream(32, 32), p);  // bytes 28..31 are 'K' data, then the closing 'K'
  EXPECT_TRUE(p.Record.Complete);
  EXPECT_EQ(p.Record.ProtectedStart, 0x0200);
  EXPECT_EQ(p.Record.ProtectedLength, 0x0010);
  EXPECT_EQ(std::string(p.Record.Text).size(), 24u);
}

TEST(ReplyParser, ARecordAfterResetRecordShowsOnlyItsOwnText) {
  struct Case {
    std::vector<std::uint8_t> record;
    const char* text;
  } const cases[] = {
      {{'R', 3, 0xEE, 'X', 'Y', 'Z', 'K'}, "XYZ"},
      {{'R', 0, 0xEE, 'K'}, ""},
  };
  for (const Case& c : cases) {
    ReplyParser p = Fed({'V', 0x09, 0x43, 0x02, 0x01, 'K'});
    p = Fed(RecordStream(28, 28), p);
    p.ResetRecord();  // a new search
    p = Fed({'V', 0x09, 0x43, 0x02, 0x01, 'K'}, p);
    EXPECT_FALSE(p.Record.Complete);  // 'V' forgets the last record
    // Both records are shorter than the 24 characters read before, so leftover text would show
    // behind "XYZ" or in place of the empty string.
    p = Fed(c.record, p);
    EXPECT_STREQ(p.Record.Text, c.text);
    EXPECT_TRUE(p.Record.Complete);
  }
}

TEST(ReplyParser, ReadsTheRecordAsIdentityBytesOutside8To31) {
  // 7 and 32 are the nearest values outside the range, so a bound that is off by one on either
  // side fails here.
  for (std::uint8_t version : {std::uint8_t{7}, std::uint8_t{32}}) {
    ReplyParser p = Fed({'V', version, 0x43, 0x02, 0x01, 'K'});
    p.AckReceived = false;
    p = Fed(RecordStream(28, 28), p);
    EXPECT_FALSE(p.Record.Complete) << int(version);
    EXPECT_EQ(p.Record.State, RecordParse::Idle);
    EXPECT_TRUE(p.AckReceived);  // the record's 'K' commits garbage as identity
  }
}

TEST(ReplyParser, GarbageBeforeTheIdentityIsHarmless) {
  const ReplyParser p = Fed({0x13, 0x77, 0x00, 'V', 0x09, 0x48, 0x02, 0x01, 'K'});
  EXPECT_EQ(p.Identity.FamilyCode, 0x48);
  EXPECT_EQ(p.Identity.BootloaderVersion, 9);
  EXPECT_TRUE(p.Identity.Extended);
}

TEST(ReplyParser, ResetRecordLeavesStagingAndExtendedFlag) {
  ReplyParser p = Fed({'V', 0x09, 0x43});
  p.ResetRecord();
  p.ClearIdentity();
  // Two bytes after 'V' are staged and no 'K' has come yet. Neither call may drop them, because
  // the rest of the same reply can still arrive and has to complete the identity.
  EXPECT_EQ(p.StagingPosition, 2);
  EXPECT_TRUE(p.Identity.Extended);
  p = Fed({0x02, 0x01, 'K'}, p);
  EXPECT_EQ(p.Identity.FamilyCode, 0x43);
  EXPECT_EQ(p.Identity.Preparation, 1);
}

}  // namespace
}  // namespace orvanel
