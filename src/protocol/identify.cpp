// Identification: which controller answered, the plan to program it, and
// whether the image's board and preparation marks suit the device.
#include <cstdio>

#include "protocol/board_names.h"
#include "protocol/protocol.h"
#include "shell/text_bytes.h"

namespace orvanel {
namespace {

// How the top of program memory is kept free: Top and TopJ subtract a reserve read from the boot
// parameters, while Fixed rows have it already taken off limitBase. IdentifyTarget looks at this
// only for rows that are not wide.
enum class Reserve { Top, TopJ, Fixed };

struct FamilyRow {
  std::uint8_t familyCode;
  const char* text;
  // In address units, so for a wide row the limit in bytes is twice this.
  std::int32_t limitBase;
  Reserve reserve;
  bool wide;  // PIC24/dsPIC33: 256-byte blocks, two bytes an address unit
};

// One row per supported family; a code without a row ends the run as unknown. A new family also
// needs its column in ControllerColumnFor, which answers 0 for codes it does not know.
constexpr FamilyRow kFamilies[] = {
    {0x42, "Found 258", 0x8000, Reserve::Top, false},
    {0x43, "Found 2580", 0x8000, Reserve::Top, false},
    {0x44, "Found 2480", 0x4000, Reserve::Top, false},
    {0x45, "Found 248", 0x4000, Reserve::Top, false},
    {0x46, "Found 2320", 0x2000, Reserve::Top, false},
    {0x47, "Found 18F25k80", 0x8000, Reserve::Top, false},
    {0x48, "Found 18F26k80", 0x10000, Reserve::Top, false},
    {0xC7, "Found 24j10", 0x4000, Reserve::TopJ, false},
    {0xFC, "Found 33FJ64", 0xA800 - 128, Reserve::Fixed, true},
    {0xFE, "Found 24HJ64", 0xA800 - 128, Reserve::Fixed, true},
    {0xFD, "Found 33FJ128 - 24HJ128", 0x15400 - 128, Reserve::Fixed, true},
};

const FamilyRow* FindFamily(std::uint8_t familyCode) {
  for (const FamilyRow& row : kFamilies) {
    if (row.familyCode == familyCode) return &row;
  }
  return nullptr;
}

// Bootloader versions whose DeviceRecord is used; for others its text and protected range are
// ignored.
bool RecordVersion(std::uint8_t version) { return version >= 8 && version <= 31; }

// Compares the low four bits of the device's dp with ip stripped of bits 0x80 and 0x10. For dp 2,
// ip 0x14 becomes 4 and is accepted. An ip with 0x20 or 0x40 set never matches, as the accepted
// values are all below 0x10.
bool PreparationAccepted(std::uint8_t dp, std::uint8_t ip) {
  const int i = ip & 0x6F;
  switch (dp & 0x0F) {
    case 1: return i == 1 || i == 4;
    case 2: return i == 1 || i == 2 || i == 4;
    case 5: return i == 4 || i == 5;
    default: return i == (dp & 0x0F);
  }
}

}  // namespace

// Null for an unknown family, so callers have to check before using the text.
const char* FamilyText(std::uint8_t familyCode) {
  const FamilyRow* row = FindFamily(familyCode);
  return row ? row->text : nullptr;
}

// Turns the identity the parser holds into block size, address limit and length to program. The
// image has to be selected beforehand, since its length comes from SelectedImage. Each nullopt
// return has already reported its reason, so the caller has only to stop.
std::optional<TargetPlan> Protocol::IdentifyTarget(StatusBar& status) {
  const DeviceIdentity& id = Parser.Identity;
  // Comes before AddressUnit and the top reserves are read from boot_ further down.
  boot_.SetTargetParameters(id.FamilyCode, id.BootloaderVersion);

  TargetPlan plan;
  plan.ControllerColumn = ControllerColumnFor(id.FamilyCode);
  plan.PadLastBlock = id.FamilyCode == 0x47 || id.FamilyCode == 0x48;
  if (plan.PadLastBlock) {
    // These bootloaders take only the first four entry bytes; the rest go as 0.
    ImageSlot& slot = images_.Slot(0, plan.ControllerColumn);
    // Changes the stored image itself, not a copy, and with it any slot that shares the same
    // array. Repeating it for a second device changes nothing more.
    for (std::int32_t i = 4; i < slot.EntryCodeLength && slot.EntryCode; ++i) slot.EntryCode[i] = 0;
  }

  const FamilyRow* row = FindFamily(id.FamilyCode);
  if (row == nullptr) {
    presenter_.ShowOutcome(" Error !! ", clRed, 0);
    status.SetPanelText(presenter_.Panels.DevicePanel, "Unknow Device");
    return std::nullopt;
  }

  const std::int32_t programLength = images_.SelectedImage.ProgramLength;
  if (row->wide) {
    plan.BlockSize = 128 * boot_.AddressUnit;
    plan.ApplicationLimit = row->limitBase;
    plan.ProgrammingLength = programLength;
    // The length counts bytes and the limit address units, hence the factor 2: a limit of 0xA800 -
    // 128 = 42880 units admits 85760 bytes. A longer image is refused, not shortened.
    if (programLength > 2 * plan.ApplicationLimit) {
      ReportImageTooBig(status);
      return std::nullopt;
    }
  } else {
    const std::int32_t reserve = row->reserve == Reserve::TopJ ? boot_.TopReserveJ : boot_.TopReserve;
    plan.BlockSize = 64;
    plan.ApplicationLimit = row->limitBase - reserve;
    // Here a long image is cut, not refused: with limitBase 0x8000 and a reserve of 0x200, an
    // image of 0x8000 is planned as 0x7E00.
    plan.ProgrammingLength = std::min(programLength, plan.ApplicationLimit);
  }
  if (programLength <= 1) {
    ReportNoImage(status);
    return std::nullopt;
  }
  status.SetPanelText(presenter_.Panels.DevicePanel, row->text);
  return plan;
}

void Protocol::ReadImageMarks() {
  const DeviceIdentity& id = Parser.Identity;
  images_.LoadImageIdentity(id.FamilyCode);
  // Only wide families with a record version take the protected range from the device's record;
  // otherwise both fields keep the values they had.
  if (FindFamily(id.FamilyCode) != nullptr && FindFamily(id.FamilyCode)->wide &&
      RecordVersion(id.BootloaderVersion)) {
    ProtectedStart = Parser.Record.ProtectedStart;
    ProtectedLength = Parser.Record.ProtectedLength;
  }
  presenter_.ShadeBanner(static_cast<std::uint8_t>(images_.SelectedImage.PlainImage != 0));
  ShowDeviceInfo();
}

// Compares the image's board and preparation marks with the device's. True means programming may
// go on; before false is returned, the outcome and both panels have been written.
bool Protocol::CheckPreparation(StatusBar& status) {
  const std::uint8_t ib = images_.SelectedImage.ImageBoardCode;
  const std::uint8_t ip = images_.SelectedImage.ImagePreparation;
  const std::uint8_t db = Parser.Identity.BoardCode;
  const std::uint8_t dp = Parser.Identity.Preparation;
  // Without a board mark in the image (0 or 0xFF), or without extended identity from the device,
  // there is nothing to compare and the image is accepted.
  if (ib == 0 || ib == 0xFF || !Parser.Identity.Extended) return true;

  // The exception works one way: an image for board 0x20 may go on board 0x10, but not the
  // reverse.
  bool mismatch = ib != db && !(ib == 0x20 && db == 0x10);
  // When this holds, the preparation checks are skipped, but a board mismatch found above still
  // counts.
  const bool bothHigh = (dp == 3 && (ip & 0x80)) || ((dp & 0x80) && (ip & 0x80));
  if (dp != ip && !bothHigh) {
    // PreparationAccepted ignores bit 0x10 on both sides, so it is checked here: device 0x12 with
    // image 0x02 is refused, device 0x02 with image 0x12 is accepted.
    if ((dp & 0x10) && !(ip & 0x10)) mismatch = true;
    if (!PreparationAccepted(dp, ip)) mismatch = true;
  }
  if (!mismatch) return true;

  char text[64];
  std::snprintf(text, sizeof text, "%s - Preparation %x", BoardName(ib), ip);
  presenter_.ShowOutcome(text, clRed, 0);
  status.SetPanelText(presenter_.Panels.DevicePanel, "Warning!!");
  status.SetPanelText(presenter_.Panels.InfoPanel, "not suitable apparatus");
  return false;
}

void Protocol::ShowDeviceInfo() { presenter_.ShowDeviceInfo(CurrentDeviceInfo()); }

// Gathers device and image marks for display. It is not const because it may blank the parser's
// record text; RecordText stays empty for versions outside 8 to 31.
DeviceInfo Protocol::CurrentDeviceInfo() {
  const DeviceIdentity& id = Parser.Identity;
  DeviceInfo info;
  info.BootloaderVersion = id.BootloaderVersion;
  info.BoardCode = id.BoardCode;
  info.Preparation = id.Preparation;
  info.Extended = id.Extended;
  info.ImageBoardCode = images_.SelectedImage.ImageBoardCode;
  info.ImagePreparation = images_.SelectedImage.ImagePreparation;
  if (RecordVersion(id.BootloaderVersion)) {
    // A record text of erased flash reads as empty, and stays so.
    if (static_cast<std::uint8_t>(Parser.Record.Text[0]) == 0xFF) Parser.Record.Text[0] = '\0';
    info.RecordText = PrintableText(Parser.Record.Text);  // the device's bytes, shown in a terminal too
  }
  return info;
}

}  // namespace orvanel
