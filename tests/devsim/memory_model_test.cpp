#include "memory_model.h"

#include <gtest/gtest.h>

#include "engine.h"
#include "wire_bytes.h"

using namespace orvanel::devsim;
using namespace devsim_test;

namespace {

TEST(BootloaderJump, MatchesTheVectorsOfEachController) {
  struct Case { std::uint8_t family, version; Bytes jump; };
  const Case cases[] = {
      {0x43, 4, {0x80, 0xEF, 0x3F, 0xF0}}, {0x43, 5, {0x40, 0xEF, 0x3F, 0xF0}},
      {0x44, 9, {0x40, 0xEF, 0x1F, 0xF0}}, {0x46, 9, {0x80, 0xEF, 0x0F, 0xF0}},
      {0x48, 9, {0x40, 0xEF, 0x7F, 0xF0}}, {0xC7, 9, {0x00, 0xEF, 0x1E, 0xF0}},
      {0xFC, 9, {0x00, 0xA8, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {0xFD, 9, {0x00, 0x54, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(BootloaderJump(c.family, c.version), c.jump) << std::hex << int(c.family);
}

TEST(MemoryLayout, DefaultsFollowTheFamily) {
  EXPECT_EQ(LayoutForFamily(0x43, 9).ApplicationLimit(), 0x7E40u);
  EXPECT_EQ(LayoutForFamily(0x43, 4).ApplicationLimit(), 0x7EC0u);
  EXPECT_EQ(LayoutForFamily(0xC7, 9).ApplicationLimit(), 0x3BC0u);
  EXPECT_EQ(LayoutForFamily(0x48, 9).ApplicationLimit(), 0xFE40u);
  const MemoryLayout fd = LayoutForFamily(0xFD, 9);
  EXPECT_EQ(fd.ApplicationLimit(), 0x15380u);
  EXPECT_EQ(fd.LengthFieldBytes(), 2);
  EXPECT_EQ(fd.BlockUnits(), 128u);
  EXPECT_EQ(LayoutForFamily(0xFE, 9).ApplicationLimit(), 0xA780u);
}

// The updater's whole PIC18 run, written out by hand from a source image:
// scrambled blocks with the jump at 0, a padded last block, the fix block
// with the entry code, EEPROM. Memory must equal the expected image.
TEST(MemoryModel, ScrambledRunEqualsTheExpectedImage) {
  constexpr std::uint8_t kKey = 0x37;
  ControllerConfig c = MakeController(0x48, 9);
  c.key_constant = kKey;
  c.record.reset();
  SourceImage image;
  image.program.resize(100);
  for (std::size_t i = 0; i < image.program.size(); ++i) image.program[i] = static_cast<std::uint8_t>(i * 3 + 1);
  image.eeprom = {9, 8, 7};

  Engine engine(DeviceConfig{{c}, {}, Timing{}, 200});
  auto send = [&](const Bytes& b) { engine.Receive(b.data(), b.size(), 0); };
  send({0xC5, 0xCC});
  Bytes block0(image.program.begin(), image.program.begin() + 64);
  const Bytes jump = BootloaderJump(0x48, 9);
  std::copy(jump.begin(), jump.end(), block0.begin());
  send(Block(0x00, Scrambled(block0, 0x00, kKey)));
  Bytes block1(image.program.begin() + 64, image.program.end());
  block1.resize(64, 0xFF);  // padded for the 26K80
  send(Block(0x40, Scrambled(block1, 0x40, kKey)));
  Bytes fix(64, 0xFF);
  std::copy(image.program.begin(), image.program.begin() + 4, fix.begin() + 56);
  std::fill(fix.begin() + 60, fix.end(), 0x00);  // only the GOTO survives on the 26K80
  send(Block(0xFE40, Scrambled(fix, 0xFE40, kKey)));
  for (std::uint8_t i = 0; i < 3; ++i) send(Eeprom(i, image.eeprom[i]));

  const ExpectedMemory expected = BuildExpected(image, c);
  const MemoryModel& memory = engine.Controller(0).memory;
  EXPECT_EQ(FirstDifference(memory.Program(), expected.program), std::nullopt);
  EXPECT_EQ(FirstDifference(memory.Eeprom(), expected.eeprom), std::nullopt);

  // A wrong key shows up at the first byte of the block.
  Engine wrong(DeviceConfig{{c}, {}, Timing{}, 200});
  const Bytes again = Concat({Bytes{0xC5, 0xCC}, Block(0x00, Scrambled(block0, 0x00, kKey + 1))});
  wrong.Receive(again.data(), again.size(), 0);
  EXPECT_EQ(FirstDifference(wrong.Controller(0).memory.Program(), expected.program), 0u);
}

TEST(MemoryModel, ExpectedImageIsCutAtTheApplicationLimit) {
  ControllerConfig c = MakeController(0x46, 9);  // 0x2000 bytes, limit 0x1E40
  SourceImage image;
  image.program.assign(0x2000, 0x12);
  const ExpectedMemory e = BuildExpected(image, c, 4);
  EXPECT_EQ(e.program[0x1E3F], 0x12);
  EXPECT_EQ(e.program[0x1E40], 0xFF);  // fix block fill
  EXPECT_EQ(e.program[0x1E7C], 0x12);  // entry code: the image's first bytes
  EXPECT_EQ(e.program[0x1E80], 0xFF);
}

TEST(MemoryModel, FirstDifferenceReportsLengthMismatch) {
  EXPECT_EQ(FirstDifference({1, 2, 3}, {1, 2}), 2u);
  EXPECT_EQ(FirstDifference({1, 2}, {1, 3}), 1u);
  EXPECT_EQ(FirstDifference({1, 2}, {1, 2}), std::nullopt);
}

}  // namespace
