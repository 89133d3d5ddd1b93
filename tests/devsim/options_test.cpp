/*
 * Checks that command line words become the device settings: the controller chain, the failures,
 * the timing and the tool's own switches. One test parses a long valid line, the other a list of
 * bad ones.
 */
#include "options.h"

#include <gtest/gtest.h>

using namespace orvanel::devsim;

namespace {

TEST(ToolOptions, BuildsTheChainAndFailures) {
  ToolOptions o;
  std::string error;
  ASSERT_EQ(ParseOptions({"--family", "0xFC", "--version", "9", "--board", "16", "--record", "LINE 7,256,64",
                          "--chain", "0x48:9:2:1", "--fail", "refuse:3:2", "--fail", "late:5:2500",
                          "--fail", "garbage:0x13,0x37", "--hex", "a.hex", "--column", "6", "--timing",
                          "--write-ms", "4", "--com", "210", "--exit-after-programming"},
                         o, error), 0) << error;
  ASSERT_EQ(o.device.chain.size(), 2u);
  EXPECT_EQ(o.device.chain[0].family, 0xFC);
  EXPECT_EQ(o.device.chain[0].board, 16);
  EXPECT_EQ(o.device.chain[0].layout.address_unit, 2u);
  // With a second controller in the chain, the first hands over after boot frames, while the one
  // added by --chain gets the quiet gap rule.
  EXPECT_EQ(o.device.chain[0].hand_over, HandOver::kAfterBootFrames);
  ASSERT_TRUE(o.device.chain[0].record.has_value());
  EXPECT_EQ(o.device.chain[0].record->protected_start, 256);
  EXPECT_EQ(o.device.chain[1].family, 0x48);
  EXPECT_EQ(o.device.chain[1].hand_over, HandOver::kQuietGap);
  ASSERT_EQ(o.device.failures.size(), 3u);
  EXPECT_EQ(o.device.failures[0].kind, Failure::Kind::kRefuse);
  // In refuse:3:2 the last number is the repeat count; in late:5:2500 it is the delay in
  // milliseconds.
  EXPECT_EQ(o.device.failures[0].count, 2);
  EXPECT_EQ(o.device.failures[1].delay_ms, 2500);
  EXPECT_EQ(o.device.failures[2].bytes, (std::vector<std::uint8_t>{0x13, 0x37}));
  EXPECT_EQ(o.hex.at(0).column, 6);
  EXPECT_TRUE(o.device.timing.enabled);
  EXPECT_EQ(o.device.timing.write_ms, 4);
  EXPECT_EQ(o.com_number, 210);
  EXPECT_TRUE(o.exit_after_programming);
}

TEST(ToolOptions, RejectsBadValues) {
  // Covers a missing value, a family too big for one byte, failures and a record with parts left
  // out, a refused column, a chain entry with five fields and an unknown option.
  const std::vector<std::vector<std::string>> bad = {
      {"--family"}, {"--family", "300"}, {"--fail", "refuse"}, {"--fail", "late:3"},
      {"--record", "TEXT,1"}, {"--column", "3"}, {"--chain", "1:2:3:4:5"}, {"--bogus"}};
  for (const auto& args : bad) {
    // Fresh objects for each case, so an error text left by an earlier one cannot satisfy the
    // check below.
    ToolOptions o;
    std::string error;
    EXPECT_EQ(ParseOptions(args, o, error), -1) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
