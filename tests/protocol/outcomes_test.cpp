// How runs end: refusals before programming, and the success text per window.
#include <gtest/gtest.h>

#include <vector>

#include "support/protocol_harness.h"

namespace orvanel::testing {
namespace {

using devsim::LogKind;

// An image set of one slot, built in memory for cases the generator refuses.
struct OneImageSet {
  OneImageSet(int column, std::int32_t length, std::int32_t eeprom, std::uint8_t plain = 1)
      : program(static_cast<std::size_t>(length), 0x12),
        eepromBytes(static_cast<std::size_t>(eeprom), 0x5A) {
    for (std::size_t i = 0; i < eepromBytes.size(); ++i) eepromBytes[i] = static_cast<std::uint8_t>(i);
    // Board and preparation marks that read as 0, so no board check applies.
    if (length > 15) program[14] = program[15] = build::kImageKeyConstant;
    image = GeneratedImage{0, column, entry.data(), 8, program.data(), length,
                           eeprom ? eepromBytes.data() : nullptr, eeprom, plain, 0, 0};
    set = GeneratedImageSet{"ONE 1.0", &image, 1};
  }
  std::vector<std::uint8_t> entry = std::vector<std::uint8_t>(8, 0x00);
  std::vector<std::uint8_t> program;
  std::vector<std::uint8_t> eepromBytes;
  GeneratedImage image{};
  GeneratedImageSet set{};
};

TEST(Outcomes, RefusalsBeforeProgrammingNameTheirReason) {
  struct Case {
    std::uint8_t family, version, board, prep;
    const char* outcome;
    const char* devicePanel;
  };
  const Case cases[] = {
      {0x41, 9, 2, 1, " Error !! ", "Unknow Device"},
      {0x42, 9, 2, 1, " No Hex inside !! ", "Warning"},           // column 0 carries nothing
      {0x43, 9, 4, 0x12, "CAN-4 - Preparation 2", "Warning!!"},   // bit 4 on the device only
      {0x43, 9, 5, 6, "CAN-5 - Preparation 5", "Warning!!"},      // d = 6 wants i = 6
  };
  for (const Case& c : cases) {
    Rig rig(OneController(Controller(c.family, c.version, c.board, c.prep)));
    ASSERT_EQ(rig.Run(), 0) << c.outcome;
    EXPECT_EQ(rig.presenter.LastOutcome(), c.outcome);
    EXPECT_EQ(rig.presenter.Outcomes().back().colour, clRed);
    EXPECT_EQ(rig.presenter.Outcomes().back().code, 0);
    EXPECT_EQ(rig.status.panels[2], c.devicePanel) << c.outcome;
    EXPECT_TRUE(rig.Frames(LogKind::kProgram).empty());
    EXPECT_FALSE(rig.presenter.busy);
  }
}

TEST(Outcomes, BoardAndPreparationRulesAcceptCompatibleDevices) {
  // image board 0x20 (row 16 of column 6) accepts device board 0x10; d=2 takes i=4.
  struct Case {
    std::uint8_t family, board, prep;
  };
  const Case cases[] = {{0xFC, 0x10, 0x01}, {0x43, 6, 2}, {0x43, 5, 5}};
  for (const Case& c : cases) {
    Rig rig(OneController(Controller(c.family, 9, c.board, c.prep)));
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ") << int(c.board);
  }
}

TEST(Outcomes, PreparationRuleTable) {
  struct Case {
    std::uint8_t db, dp, ib, ip;  // device and image board and preparation
    bool suitable;
    bool extended = true;
  } const cases[] = {
      // Boards: equal, or image 0x20 with device 0x10 (not the other way); image 0 or 0xFF checks nothing.
      {5, 1, 5, 1, true},
      {0x10, 1, 0x20, 1, true},
      {0x20, 1, 0x10, 1, false},
      {6, 1, 5, 1, false},
      {6, 1, 0, 1, true},
      {6, 1, 0xFF, 1, true},
      {6, 1, 5, 1, true, false},  // a short identity is not checked
      // Bit 7: device 3 with image bit 7, or both with bit 7.
      {5, 3, 5, 0x81, true},
      {5, 0x91, 5, 0x83, true},
      {5, 0x04, 5, 0x83, false},
      // Bit 4 on the device only fails, even where the low bits would pass.
      {5, 0x12, 5, 0x02, false},
      {5, 0x13, 5, 0x03, false},
      // i = ip & 0x6F against d = dp & 0x0F.
      {5, 1, 5, 4, true},
      {5, 1, 5, 0x11, true},
      {5, 1, 5, 2, false},
      {5, 2, 5, 1, true},
      {5, 2, 5, 0x12, true},
      {5, 2, 5, 4, true},
      {5, 2, 5, 0x14, true},
      {5, 2, 5, 0x84, true},
      {5, 2, 5, 0x44, false},
      {5, 2, 5, 0x24, false},
      {5, 2, 5, 5, false},
      {5, 5, 5, 4, true},
      {5, 5, 5, 0x15, true},
      {5, 5, 5, 1, false},
      {5, 6, 5, 0x16, true},
      {5, 6, 5, 5, false},
      {5, 0x21, 5, 4, true},
      {5, 0x23, 5, 3, true},
  };
  Rig rig(OneController(Controller(0x43, 9, 2, 1)));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "db " << int(c.db) << " dp 0x" << std::hex << int(c.dp) << " ib "
                                      << int(c.ib) << " ip 0x" << int(c.ip));
    rig.proto.Parser.Identity.BoardCode = c.db;
    rig.proto.Parser.Identity.Preparation = c.dp;
    rig.proto.Parser.Identity.Extended = c.extended;
    rig.images.SelectedImage.ImageBoardCode = c.ib;
    rig.images.SelectedImage.ImagePreparation = c.ip;
    const std::size_t before = rig.presenter.Outcomes().size();
    EXPECT_EQ(rig.proto.CheckPreparation(rig.status), c.suitable);
    EXPECT_EQ(rig.presenter.Outcomes().size(), before + (c.suitable ? 0 : 1));
  }
  // How a refusal is told.
  rig.proto.Parser.Identity.Preparation = 2;
  rig.images.SelectedImage.ImageBoardCode = 5;
  rig.images.SelectedImage.ImagePreparation = 0x44;
  rig.proto.Parser.Identity.BoardCode = 5;
  ASSERT_FALSE(rig.proto.CheckPreparation(rig.status));
  EXPECT_EQ(rig.presenter.LastOutcome(), "CAN-5 - Preparation 44");
  EXPECT_EQ(rig.presenter.Outcomes().back().colour, clRed);
  EXPECT_EQ(rig.status.panels[rig.presenter.Panels.DevicePanel], "Warning!!");
  EXPECT_EQ(rig.status.panels[rig.presenter.Panels.InfoPanel], "not suitable apparatus");
}

TEST(Outcomes, PicTwentyFourImageSizeLimit) {
  for (std::int32_t length : {0x14F00, 0x14F01 + 3}) {  // twice 0xA780, and a word more
    OneImageSet one(6, length, 0);
    Rig rig(OneController(Controller(0xFC, 9, 5, 1)), WindowVariant::Updater, one.set);
    ASSERT_EQ(rig.Search(), 0);
    // Too big is refused before any frame; a fitting image gets programmed.
    if (length > 0x14F00) {
      EXPECT_EQ(rig.Program(), 0);
      EXPECT_EQ(rig.presenter.LastOutcome(), " Hex too Big !! ");
      EXPECT_TRUE(rig.Frames(LogKind::kProgram).empty());
    } else {
      EXPECT_EQ(rig.Program(), 0);
      EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
    }
  }
}

TEST(Outcomes, EepromAddressWrapsAt256) {
  OneImageSet one(1, 64, 300, 0);
  Rig rig(OneController(Controller(0x43, 9, 0, 0)), WindowVariant::Updater, one.set);
  ASSERT_EQ(rig.Run(), 0);
  const auto eeprom = rig.Frames(LogKind::kEeprom);
  ASSERT_EQ(eeprom.size(), 300u);
  EXPECT_EQ(eeprom[255].address, 255u);
  EXPECT_EQ(eeprom[256].address, 0u);
  EXPECT_EQ(eeprom[299].address, 43u);
}

TEST(Outcomes, SuccessIsToldTheWayOfEachWindow) {
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)), WindowVariant::Loader);
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_TRUE(rig.presenter.Outcomes().empty());
    const auto& last = rig.presenter.events.back();
    EXPECT_EQ(last.kind, "idle");
    const auto& shown = rig.presenter.events[rig.presenter.events.size() - 2];
    EXPECT_EQ(shown.text, "Successfully updated");
    EXPECT_EQ(shown.colour, clGreen);
    EXPECT_FALSE(rig.status.Showed(1, "Fix Program"));
    EXPECT_FALSE(rig.status.Showed(1, "Program 00000 (00000)"));
  }
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)), WindowVariant::Upgrade);
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_TRUE(rig.presenter.Outcomes().empty());  // no code goes out for this success
    EXPECT_EQ(rig.status.panels[1], "Program OK");
    EXPECT_EQ(rig.status.panels[3], "Found 2580");  // DevicePanel is 3 on this window
    EXPECT_FALSE(rig.presenter.busy);
  }
}

TEST(Outcomes, ReportFailureIgnoresNonFailureResults) {
  Rig rig(OneController(Controller(0x43, 9, 2, 1)));
  rig.proto.ReportFailure(0);
  rig.proto.ReportFailure(1);
  rig.proto.ReportFailure(-5);
  EXPECT_TRUE(rig.presenter.Outcomes().empty());
  rig.proto.ReportFailure(-3);
  EXPECT_EQ(rig.presenter.LastOutcome(), " CHK Error !! ");
}

}  // namespace
}  // namespace orvanel::testing
