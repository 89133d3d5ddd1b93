// The device lines of ShowDeviceInfo, as every front window and the console
// show them.
#include <gtest/gtest.h>

#include "front/device_lines.h"
#include "protocol/board_names.h"

namespace orvanel {
namespace {

DeviceInfo Info(std::uint8_t version, bool extended) {
  DeviceInfo info;
  info.BootloaderVersion = version;
  info.Extended = extended;
  info.BoardCode = 3;
  info.Preparation = 0x81;
  info.ImageBoardCode = 2;
  info.ImagePreparation = 1;
  info.RecordText = "REL 1.2";
  return info;
}

TEST(DeviceLines, FollowTheFrontWindow) {
  auto loader = DeviceLines(WindowVariant::Loader, Info(9, true));
  ASSERT_EQ(loader.size(), 2u);
  const std::string image = BoardName(2);
  const std::string device = BoardName(3);
  EXPECT_EQ(loader[0].text, image + " - 0x81");  // image board, device preparation
  EXPECT_EQ(loader[1].text, "0x09");
  EXPECT_TRUE(DeviceLines(WindowVariant::Loader, Info(9, false)).empty());
  EXPECT_TRUE(DeviceLines(WindowVariant::Upgrade, Info(9, true)).empty());

  auto main = DeviceLines(WindowVariant::Updater, Info(9, true));
  ASSERT_EQ(main.size(), 2u);
  EXPECT_EQ(main[0].text, "BIOS:09 - " + device + " - Preparation81");
  EXPECT_EQ(main[1].text, "REL 1.2");
  // A short identity shows the image's marks; the release line only for 8..31.
  EXPECT_EQ(DeviceLines(WindowVariant::Updater, Info(0, false))[0].text,
            "BIOS:00 - " + image + " - Preparation01");
  for (std::uint8_t version : {7, 32}) {
    EXPECT_EQ(DeviceLines(WindowVariant::Updater, Info(version, true)).size(), 1u) << int(version);
  }
  for (std::uint8_t version : {8, 31}) {
    EXPECT_EQ(DeviceLines(WindowVariant::Updater, Info(version, true)).size(), 2u) << int(version);
  }
}

// A record text is shown up to its first NUL, as "%s" shows it.
TEST(DeviceLines, TheReleaseLineEndsAtTheFirstNul) {
  DeviceInfo info = Info(9, true);
  info.RecordText = std::string("REL\0pad", 7);
  EXPECT_EQ(DeviceLines(WindowVariant::Updater, info).at(1).text, "REL");
}

}  // namespace
}  // namespace orvanel
