#include "front/device_lines.h"

#include <cstdio>

#include "protocol/board_names.h"

namespace orvanel {
namespace {

bool RecordVersion(std::uint8_t version) { return version >= 8 && version <= 31; }

std::vector<DeviceLine> LoaderLines(const DeviceInfo& info) {
  if (!info.Extended) return {};
  char hw[96];
  std::snprintf(hw, sizeof hw, "%s - 0x%02x", BoardName(info.ImageBoardCode), info.Preparation);
  char bs[16];
  std::snprintf(bs, sizeof bs, "0x%02x", info.BootloaderVersion);
  return {{"HW", hw}, {"BS", bs}};
}

// An extended identity names the device's own board; a short one leaves the
// image's marks to show.
std::vector<DeviceLine> MainLines(const DeviceInfo& info) {
  const std::uint8_t board = info.Extended ? info.BoardCode : info.ImageBoardCode;
  const std::uint8_t preparation = info.Extended ? info.Preparation : info.ImagePreparation;
  char text[96];
  std::snprintf(text, sizeof text, "BIOS:%02x - %s - Preparation%02x", info.BootloaderVersion,
                BoardName(board), preparation);
  std::vector<DeviceLine> lines{{"device", text}};
  // Shown as "%s" would: up to the first NUL.
  if (RecordVersion(info.BootloaderVersion)) lines.push_back({"release", info.RecordText.c_str()});
  return lines;
}

}  // namespace

std::vector<DeviceLine> DeviceLines(WindowVariant front, const DeviceInfo& info) {
  switch (front) {
    case WindowVariant::Loader: return LoaderLines(info);
    case WindowVariant::Updater: return MainLines(info);
    case WindowVariant::Upgrade: break;
  }
  return {};
}

}  // namespace orvanel
