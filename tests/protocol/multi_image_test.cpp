// The Upgrade window's START loop over a chain of controllers.
#include <gtest/gtest.h>

#include <vector>

#include "support/protocol_harness.h"

namespace orvanel::testing {
namespace {

using devsim::HandOver;
using devsim::LogKind;

// Columns 6, 1 and 9 of the test set, without EEPROM in column 1 so its
// controller can hand over on the first byte after its fix block.
struct ThreeImageSet {
  ThreeImageSet() {
    const GeneratedImageSet& test = TestImageSet();
    for (std::size_t i = 0; i < test.imageCount; ++i) {
      const GeneratedImage& image = test.images[i];
      if (image.row != 0 || (image.column != 6 && image.column != 1 && image.column != 9)) continue;
      images.push_back(image);
      if (image.column == 1) {
        images.back().eepromImage = nullptr;
        images.back().eepromLength = 0;
      }
    }
    set = GeneratedImageSet{"QIV MULTI 1.0", images.data(), images.size()};
  }
  std::vector<GeneratedImage> images;
  GeneratedImageSet set{};
};

TEST(MultiImage, StartLoopProgramsEveryControllerOnce) {
  ThreeImageSet three;
  devsim::DeviceConfig config;
  auto first = Controller(0xFC, 9, 5, 1);  // KindMark 2: hands over on the BootFrames
  first.plain = true;
  config.chain.push_back(first);
  auto middle = Controller(0x43, 9, 0, 0);
  middle.hand_over = HandOver::kQuietGap;
  middle.hand_over_gap_ms = 0;
  config.chain.push_back(middle);
  config.chain.push_back(Controller(0x48, 9, 2, 1));  // KindMark 1, the last one
  Rig rig(config, WindowVariant::Upgrade, three.set);
  rig.images.MultiImageMode = 1;

  // The START button: a fresh batch, then search and program until 0.
  const int max = rig.images.MarkPresentImages() + 1;
  EXPECT_EQ(max, 4);
  std::vector<int> results;
  std::vector<int> overall;
  for (int round = 0; round < 10; ++round) {
    int r = 0;
    if (rig.Search() == 0) {
      r = rig.Program();
      overall.push_back(max - r);
    }
    results.push_back(r);
    if (r == 0) break;
  }
  EXPECT_EQ(results, (std::vector<int>{2, 1, 1, 0}));
  EXPECT_EQ(overall, (std::vector<int>{2, 3, 3, 4}));
  EXPECT_EQ(rig.images.ImagesRemaining, 0);
  EXPECT_EQ(rig.status.panels[1], "Program OK");

  // Each controller got its image once; the first got the two BootFrames.
  EXPECT_EQ(rig.MemoryMismatch("c6_default.hex", 0), "");
  EXPECT_EQ(rig.MemoryMismatch("demo26k80_eeprom.hex", 2), "");
  int fixBlocks[3] = {0, 0, 0};
  for (const auto& fix : rig.Frames(LogKind::kFix)) ++fixBlocks[fix.controller];
  EXPECT_EQ(fixBlocks[0], 1);
  EXPECT_EQ(fixBlocks[1], 1);
  EXPECT_EQ(fixBlocks[2], 1);
  const auto boot = rig.Frames(LogKind::kBoot);
  ASSERT_EQ(boot.size(), 2u);
  EXPECT_EQ(boot[0].command, 0x00);
  EXPECT_EQ(boot[1].command, 0x04);
}

}  // namespace
}  // namespace orvanel::testing
