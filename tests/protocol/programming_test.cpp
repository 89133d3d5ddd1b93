// PrgMode end to end: what reaches the device, and what the user is told.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/protocol_harness.h"

namespace orvanel::testing {
namespace {

using devsim::Failure;
using devsim::LogKind;

std::vector<std::string> MessageTexts(const RecordingStatusBar& bar) {
  std::vector<std::string> out;
  for (const auto& entry : bar.history) {
    if (entry.first == 1) out.push_back(entry.second);
  }
  return out;
}

TEST(Programming, WholeUpdateLeavesTheImageInDeviceMemory) {
  Rig rig(OneController(Controller(0x48, 9, 2, 1)));
  ASSERT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
  EXPECT_EQ(rig.presenter.Outcomes().back().colour, clGreen);
  EXPECT_EQ(rig.presenter.Outcomes().back().code, 1);
  EXPECT_FALSE(rig.presenter.busy);
  EXPECT_EQ(rig.MemoryMismatch("demo26k80_eeprom.hex"), "");
  EXPECT_EQ(rig.status.panels[2], "Found 18F26k80");
  EXPECT_EQ(rig.status.panels[3], "Loaded 28390 bytes (0000 to 6EE6)");
  EXPECT_TRUE(rig.status.Showed(1, "Entry in PrgMode"));
  EXPECT_TRUE(rig.status.Showed(1, "Program 00064 (00040)"));
  EXPECT_TRUE(rig.status.Showed(1, "Fix Program"));
  EXPECT_TRUE(rig.status.Showed(1, "Program EEP 5"));
  const auto fix = rig.Frames(LogKind::kFix);
  ASSERT_EQ(fix.size(), 1u);
  EXPECT_EQ(fix[0].address, 0x10000u - 0x1C0u);
  EXPECT_EQ(rig.Frames(LogKind::kEeprom).size(), 6u);
  // The entry byte went out after the identity, before the first block.
  EXPECT_EQ(rig.CommandBytes().back(), 0xCC);
}

TEST(Programming, PicEighteenBlocksCarryTheirRealLengthOrPadding) {
  {  // 130 bytes on a 2580: 64, 64, then a last block of 2
    Rig rig(OneController(Controller(0x43, 9, 2, 1)));
    ASSERT_EQ(rig.Run(), 0);
    const auto blocks = rig.Frames(LogKind::kProgram);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].address, 0x00u);
    EXPECT_EQ(blocks[1].address, 0x40u);
    EXPECT_EQ(blocks[2].address, 0x80u);
    EXPECT_EQ(blocks[2].length, 2u);
    EXPECT_EQ(rig.MemoryMismatch("c1_board2.hex"), "");
    const auto fix = rig.Frames(LogKind::kFix);
    ASSERT_EQ(fix.size(), 1u);
    EXPECT_EQ(fix[0].address, 0x7E40u);
    EXPECT_EQ(fix[0].length, 64u);
  }
  {  // 100 bytes on a 25K80: the second block is padded to 64
    Rig rig(OneController(Controller(0x47, 9, 3, 1)));
    ASSERT_EQ(rig.Run(), 0);
    const auto blocks = rig.Frames(LogKind::kProgram);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].address, 0x40u);
    EXPECT_EQ(blocks[1].length, 64u);
    EXPECT_EQ(blocks[1].data.size(), 64u);
    EXPECT_EQ(rig.MemoryMismatch("c8_default.hex"), "");
    EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
  }
}

TEST(Programming, PicTwentyFourBlocksUseTwoLengthBytesAndWordAddresses) {
  // A short identity reads as board 2, which column 6 has no row for: the
  // plain 300-byte default image of row 0 is taken.
  auto controller = Controller(0xFC, 0, 0, 0);
  controller.short_identity = true;
  controller.plain = true;
  Rig rig(OneController(controller));
  ASSERT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
  const auto blocks = rig.Frames(LogKind::kProgram);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].address, 0x00u);
  EXPECT_EQ(blocks[0].length, 256u);
  EXPECT_EQ(blocks[1].address, 0x80u);
  EXPECT_EQ(blocks[1].length, 44u);
  const auto fix = rig.Frames(LogKind::kFix);
  ASSERT_EQ(fix.size(), 1u);
  EXPECT_EQ(fix[0].address, 0xA780u);
  EXPECT_EQ(rig.MemoryMismatch("c6_default.hex"), "");
  EXPECT_EQ(rig.status.panels[2], "Found 33FJ64");
}

// The test set with one entry code in every slot, non-zero in all eight bytes.
struct OwnEntryCodeSet {
  OwnEntryCodeSet() {
    const GeneratedImageSet& test = TestImageSet();
    images.assign(test.images, test.images + test.imageCount);
    for (GeneratedImage& image : images) {
      image.entryCode = entry.data();
      image.entryCodeLength = static_cast<std::int32_t>(entry.size());
    }
    set = GeneratedImageSet{test.buildIdentity, images.data(), images.size()};
  }
  std::vector<std::uint8_t> entry = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  std::vector<GeneratedImage> images;
  GeneratedImageSet set{};
};

TEST(Programming, FixBlockCarriesTheEntryCodeWithBytesFromTheFifthClearedFor25K80And26K80) {
  struct Case {
    std::uint8_t family, board;
    std::vector<std::uint8_t> entry;  // as the device must store it
  } const cases[] = {
      {0x47, 3, {0x11, 0x22, 0x33, 0x44, 0x00, 0x00, 0x00, 0x00}},
      {0x48, 2, {0x11, 0x22, 0x33, 0x44, 0x00, 0x00, 0x00, 0x00}},
      {0x43, 2, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
  };
  for (const Case& c : cases) {
    OwnEntryCodeSet own;
    Rig rig(OneController(Controller(c.family, 9, c.board, 1)), WindowVariant::Updater, own.set);
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ") << int(c.family);
    const auto fix = rig.Frames(LogKind::kFix);
    ASSERT_EQ(fix.size(), 1u);
    ASSERT_EQ(fix[0].data.size(), 64u);
    const std::uint8_t key = static_cast<std::uint8_t>(fix[0].address + build::kImageKeyConstant);
    std::vector<std::uint8_t> stored;
    for (std::size_t i = 56; i < 64; ++i) stored.push_back(fix[0].data[i] ^ key);
    EXPECT_EQ(stored, c.entry) << int(c.family);
  }
}

TEST(Programming, EntryByteGoesOutFromBootloaderVersion5) {
  for (std::uint8_t version : {std::uint8_t{4}, std::uint8_t{5}}) {
    Rig rig(OneController(Controller(0x43, version, 2, 1)));
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ") << int(version);
    const auto commands = rig.CommandBytes();
    const bool entered = std::find(commands.begin(), commands.end(), 0xCC) != commands.end();
    EXPECT_EQ(entered, version >= 5) << int(version);
    EXPECT_EQ(rig.status.Showed(1, "Entry in PrgMode"), version >= 5) << int(version);
  }
}

TEST(Programming, EepromFramesCarryOneAddressByte) {
  Rig rig(OneController(Controller(0x43, 9, 0, 0)));  // row 0: 1000 bytes and 5 EEPROM bytes
  ASSERT_EQ(rig.Run(), 0);
  const auto eeprom = rig.Frames(LogKind::kEeprom);
  ASSERT_EQ(eeprom.size(), 5u);
  for (std::size_t i = 0; i < eeprom.size(); ++i) {
    EXPECT_EQ(eeprom[i].address, i);
    ASSERT_EQ(eeprom[i].data.size(), 1u);
    EXPECT_EQ(eeprom[i].data[0], 0x11 * (i + 1));
  }
  EXPECT_EQ(rig.MemoryMismatch("c1_default.hex", 0, 4), "");
}

TEST(Programming, RefusedFramesAreResentFourTimesAtMost) {
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1), {Failure::Refuse(1, 5)}));
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " CHK Error !! ");
    const auto texts = MessageTexts(rig.status);
    std::vector<std::string> resends;
    for (const auto& t : texts) {
      if (t.rfind("Resend", 0) == 0) resends.push_back(t);
    }
    EXPECT_EQ(resends, (std::vector<std::string>{"Resend 0", "Resend 1", "Resend 2", "Resend 3", "Resend 4"}));
    const auto blocks = rig.Frames(LogKind::kProgram);
    ASSERT_EQ(blocks.size(), 6u);  // block 0, then block 1 five times
    EXPECT_TRUE(rig.Frames(LogKind::kFix).empty());
  }
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1), {Failure::Refuse(1, 4)}));
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
    EXPECT_EQ(rig.MemoryMismatch("c1_board2.hex"), "");
  }
}

TEST(Programming, AnUnansweredMiddleBlockIsNotResentButFailsTheRun) {
  Rig rig(OneController(Controller(0x43, 9, 2, 1), {Failure::Silent(1)}));
  ASSERT_EQ(rig.Run(), 0);
  const auto blocks = rig.Frames(LogKind::kProgram);
  ASSERT_EQ(blocks.size(), 3u);  // no resend after silence; the run went on
  EXPECT_EQ(rig.Frames(LogKind::kFix).size(), 1u);
  // A block that was never confirmed: the run must not claim success.
  EXPECT_EQ(rig.presenter.LastOutcome(), " not Response ");
  EXPECT_EQ(rig.presenter.Outcomes().back().colour, clRed);
  EXPECT_EQ(rig.presenter.Count("outcome"), 1);
}

// A device that stops answering: the run goes on past a short silence but
// gives up at the third unanswered block in a row, not after every block.
TEST(Programming, ADeviceSilentForSeveralBlocksInARowEndsTheRun) {
  struct Case {
    const char* name;
    std::vector<int> silentFrames;
    bool givesUp;
  };
  const Case cases[] = {
      {"two in a row are passed over", {1, 2}, false},
      {"two, an answer, two more", {1, 2, 4, 5}, false},
      {"three in a row end it", {1, 2, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Failure> failures;
    for (int frame : c.silentFrames) failures.push_back(Failure::Silent(frame));
    Rig rig(OneController(Controller(0x48, 9, 2, 1), failures));
    rig.proto.frameReplyMs = 100;
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " not Response ");
    EXPECT_EQ(rig.presenter.Count("outcome"), 1);
    if (c.givesUp) {
      EXPECT_EQ(rig.Frames(LogKind::kProgram).size(), 4u);  // no block after the third silence
      EXPECT_TRUE(rig.Frames(LogKind::kFix).empty());
    } else {
      EXPECT_EQ(rig.Frames(LogKind::kFix).size(), 1u);
      EXPECT_EQ(rig.Frames(LogKind::kEeprom).size(), 6u);
    }
  }
}

TEST(Programming, AnUnansweredLastBlockEndsTheRun) {
  Rig rig(OneController(Controller(0x43, 9, 2, 1), {Failure::Silent(2)}));
  ASSERT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.presenter.LastOutcome(), " not Response ");
  EXPECT_TRUE(rig.Frames(LogKind::kFix).empty());
}

TEST(Programming, StopDuringBlocksEndsWithUserAbort) {
  Rig rig(OneController(Controller(0x48, 9, 2, 1)));
  rig.onPump = [](Rig& r) {
    if (r.status.panels[1] == "Program 00640 (00280)") r.proto.AbortRequested = 1;
  };
  ASSERT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.presenter.LastOutcome(), " User Abort !! ");
  EXPECT_EQ(rig.Frames(LogKind::kProgram).size(), 11u);  // the block in flight was the last one sent
  EXPECT_TRUE(rig.Frames(LogKind::kFix).empty());
}

TEST(Programming, StopBeforeTheRecordAndEntryWaitsChangesNothing) {
  Rig rig(OneController(Controller(0x43, 9, 2, 1)));
  ASSERT_EQ(rig.Search(), 0);
  rig.proto.AbortRequested = 1;  // neither wait looks at it; the entry wait consumes it
  EXPECT_EQ(rig.Program(), 0);
  EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
  EXPECT_EQ(rig.proto.AbortRequested, 0);
}

TEST(Programming, ProtectedRangeSkipsBlocksButNeverTheLast) {
  // The record may follow the identity at once, or after a byte every 2 ms for
  // 0.9 s: still inside the record wait of about 1.25 s, however often it woke.
  const std::vector<Failure> deliveries[] = {{}, {Failure::LateRecord(450, 2, 900)}};
  for (const auto& delivery : deliveries) {
    auto controller = Controller(0xFD, 9, 7, 1);
    controller.record = devsim::DeviceRecordConfig{"PROTECTED", 0x0100, 0x0200};
    Rig rig(OneController(controller, delivery));
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
    std::vector<std::uint32_t> addresses;
    for (const auto& block : rig.Frames(LogKind::kProgram)) addresses.push_back(block.address);
    // 2560 bytes = 10 blocks of 128 units; blocks ending at 0x100..0x300 are skipped.
    EXPECT_EQ(addresses, (std::vector<std::uint32_t>{0x000, 0x300, 0x380, 0x400, 0x480}))
        << delivery.size();
    EXPECT_EQ(rig.presenter.deviceInfo.RecordText, "PROTECTED");
  }
}

TEST(Programming, ControlCharactersOfTheRecordTextAreNotShown) {
  auto controller = Controller(0xFD, 9, 7, 1);
  controller.record = devsim::DeviceRecordConfig{"\x1b[2J\rREL \xC3\xA9\x7F", 0, 0};
  Rig rig(OneController(controller));
  ASSERT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.presenter.deviceInfo.RecordText, "?[2J?REL \xC3\xA9?");
}

TEST(Programming, ASecondUpdateWaitsForItsOwnRecord) {
  // Two updates on one Protocol (a second click, the START loop): the record
  // of the first must not let the second skip its wait and miss the range.
  auto controller = Controller(0xFD, 9, 7, 1);
  controller.record = devsim::DeviceRecordConfig{"PROTECTED", 0x0100, 0x0200};
  Rig rig(OneController(controller, {Failure::LateRecord(20, 2, 200)}));
  ASSERT_EQ(rig.Run(), 0);
  ASSERT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
  const std::size_t first = rig.Frames(LogKind::kProgram).size();
  ASSERT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
  std::vector<std::uint32_t> second;
  const auto blocks = rig.Frames(LogKind::kProgram);
  for (std::size_t i = first; i < blocks.size(); ++i) second.push_back(blocks[i].address);
  EXPECT_EQ(second, (std::vector<std::uint32_t>{0x000, 0x300, 0x380, 0x400, 0x480}));
}

TEST(Programming, ShortIdentityUsesBoard2AndNoEntryByte) {
  auto controller = Controller(0x43, 0, 0, 0);
  controller.short_identity = true;
  Rig rig(OneController(controller));
  ASSERT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
  for (std::uint8_t byte : rig.CommandBytes()) EXPECT_NE(byte, 0xCC);
  EXPECT_EQ(rig.MemoryMismatch("c1_board2.hex"), "");  // row 2 chosen for board 2
}

TEST(Programming, BootloaderVersionGate) {
  {
    Rig rig(OneController(Controller(0x43, 33, 2, 1)));
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " Incompatible Bootloader !! ");
    EXPECT_EQ(rig.presenter.Count("device"), 1);
    EXPECT_TRUE(rig.Frames(LogKind::kProgram).empty());
  }
  {
    Rig rig(OneController(Controller(0x43, 32, 2, 1)));
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
  }
}

}  // namespace
}  // namespace orvanel::testing
