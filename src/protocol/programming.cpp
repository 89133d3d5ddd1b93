// PrgMode: program memory block by block, the fix block, then the EEPROM.
#include <algorithm>
#include <cstring>
#include <thread>

#include "protocol/frames.h"
#include "protocol/protocol.h"

namespace orvanel {
namespace {

// Both this and the parser's own copy of the test must name the same versions: PrgMode waits for a
// record only in this range, and the parser opens one only in its range.
bool RecordVersion(std::uint8_t version) { return version >= 8 && version <= 31; }

}  // namespace

// An encoded image holds its bytes XORed with a key, so padding goes out as 0xFF XOR key, which is
// ~key: a key of 0x5A gives 0xA5. The low eight bits of the block address pick the key.
std::uint8_t Protocol::PadByte(std::uint32_t blockAddress) const {
  if (images_.SelectedImage.PlainImage != 0) return 0xFF;
  return static_cast<std::uint8_t>(~images_.ImageKey(static_cast<std::uint8_t>(blockAddress)));
}

// Overwrites the start of the selected image in memory, so it has to run before ProgramBlocks
// reads those bytes. The count stops at the shorter of vector and image. The XOR with the key for
// address 0 keeps the new bytes in the image's own encoding.
void Protocol::PatchResetVector() {
  SelectedImageCopy& image = images_.SelectedImage;
  const std::int32_t count = std::min(boot_.ResetVectorLength, image.ProgramLength);
  const std::uint8_t key = image.PlainImage != 0 ? 0 : images_.ImageKey(0);
  for (std::int32_t i = 0; i < count; ++i) {
    image.ProgramImage[i] = static_cast<std::uint8_t>(boot_.ResetVector[static_cast<std::size_t>(i)] ^ key);
  }
}

// The record is optional; a Stop press is not looked at here. Like WaitReply,
// the wait holds a deadline: bytes that wake every pass must not shorten it.
void Protocol::WaitForRecord() {
  const int passes = wire::kRecordPolls;
  const auto deadline = Clock::now() + std::chrono::milliseconds(passes * wire::kPollStepMs);
  PollReplies();
  // 251 passes of 5 ms make a wait of about 1255 ms. A pass may end early, so the loop goes on
  // until both the pass count and the deadline are used up; Literal stops on the count alone.
  // Running out of time is not reported to the caller.
  for (int pass = 0; !Parser.Record.Complete && (pass < passes || Clock::now() < deadline); ++pass) {
    WaitPass(deadline);
    PumpEvents();
    PollReplies();
    if (waitStyle == WaitStyle::Literal && pass + 1 >= passes) break;
  }
}

bool Protocol::StoppedBeforeProgramming() {
  if (HeldStop == nullptr || HeldStop->load() == 0) return false;
  ReportFailure(kFrameStopped);
  return true;
}

// A nonzero result ends PrgMode with that value; 0 lets it carry on and program the image again.
// For mark 2 the access frame goes before the hand-over frame, each followed by a pause and a read
// whose result is ignored.
std::int8_t Protocol::RepeatVisit(std::uint8_t column) {
  switch (images_.ImageKindMark(column)) {
    case 1:
      std::this_thread::sleep_for(std::chrono::milliseconds(wire::kRepeatVisitPauseMs));
      return 1;
    case 2:
      SendBootFrame(wire::kBootAccessCommand, accessToken_.data(),
                    static_cast<std::uint8_t>(accessToken_.size()));
      PumpWait(wire::kBootFramePauseMs);
      ReadRaw();
      SendBootFrame(wire::kBootHandOverCommand, nullptr, 0);
      PumpWait(wire::kBootFramePauseMs);
      ReadRaw();
      return 1;
    default:
      return 0;  // program it again
  }
}

bool Protocol::ProgramBlocks(const TargetPlan& plan, ProgressBar& bar, StatusBar& status,
                             bool& anyUnanswered) {
  const SelectedImageCopy& image = images_.SelectedImage;
  const std::int32_t unit = boot_.AddressUnit;
  const std::int32_t n = plan.ProgrammingLength;
  const std::size_t blockSize = static_cast<std::size_t>(plan.BlockSize);
  std::uint8_t* frame = frameBuffer_.data();
  std::size_t header = 0;
  std::size_t k = 0;
  std::uint32_t blockAddress = 0;
  int unansweredInRow = 0;

  for (std::int32_t l = 0; l < n;) {
    // k is the write position in the frame, and 0 means that no block is open. A full block is
    // sent only while image bytes remain, so the final block, full or not, is left to the code
    // after the loop: 128 bytes in blocks of 64 send one block here and one there.
    if (k == 0) {
      blockAddress = static_cast<std::uint32_t>(l / unit);
      presenter_.ShowBlockAddress(blockAddress, status);
      std::fill(frameBuffer_.begin(), frameBuffer_.end(), 0xFF);
      header = WriteBlockHeader(frame, blockAddress, blockSize, blockSize);
      k = header;
    }
    if (k < header + blockSize) {
      frame[k++] = image.ProgramImage[l++];
      continue;
    }
    const std::uint32_t next = static_cast<std::uint32_t>(l / unit);
    bar.SetPosition(static_cast<int>(next));
    // A ProtectedStart of 0 switches the range off. The sum is formed in 32 bits because two
    // 16-bit values can exceed 65535: 0xFF00 plus 0x0200 gives 0x10100 instead of wrapping.
    const bool inProtected = ProtectedStart != 0 && ProtectedStart <= next &&
                             next <= static_cast<std::uint32_t>(ProtectedStart) + ProtectedLength;
    if (!inProtected) {
      const FrameResult r = SendFrame(frame, static_cast<int>(k));
      if (r == kFrameStopped || r == kFrameRefused) {
        ReportFailure(r);
        return false;
      }
      // An accepted block restarts the count, so only consecutive silence reaches the limit.
      // anyUnanswered stays set for the whole run, and PrgMode turns it into a failure at the end.
      unansweredInRow = r == kFrameNoReply ? unansweredInRow + 1 : 0;
      if (r == kFrameNoReply) anyUnanswered = true;
      if (unansweredInRow >= wire::kUnansweredInRowLimit) {
        ReportFailure(kFrameNoReply);
        return false;
      }
    }
    k = 0;
  }
  // No block is open here only when the programming length was zero or less.
  if (k == 0) return true;

  // The last block: its real length, or padded for the controllers that need it.
  if (blockSize > 255) {
    WriteBlockHeader(frame, blockAddress, blockSize, static_cast<std::uint32_t>(k - 5));
  } else if (plan.PadLastBlock) {
    const std::uint8_t pad = PadByte(blockAddress);
    for (; k < header + blockSize; ++k) frame[k] = pad;
  } else {
    // With a four-byte header and 20 data bytes in a 64-byte block, k is 24 and the length becomes
    // 20. The padded branch instead runs k on to 68 and keeps the 64 already in the header.
    frame[3] = static_cast<std::uint8_t>(k - 4);
  }
  const FrameResult r = SendFrame(frame, static_cast<int>(k));
  // Unlike in the loop, a single missing reply ends the run here.
  if (r < 0) {
    ReportFailure(r);
    return false;
  }
  return true;
}

// Sends one full block at ApplicationLimit with the entry code at its very end and encoded 0xFF
// before it. In a 64-byte block, 8 bytes of entry code start at data offset 56. A null or empty
// entry code leaves pure filler, and a longer one is cut to the block size.
bool Protocol::ProgramFixBlock(const TargetPlan& plan) {
  const SelectedImageCopy& image = images_.SelectedImage;
  const std::uint32_t limit = static_cast<std::uint32_t>(plan.ApplicationLimit);
  const std::size_t blockSize = static_cast<std::size_t>(plan.BlockSize);
  const bool plain = image.PlainImage != 0;
  const std::uint8_t key = plain ? 0 : images_.ImageKey(static_cast<std::uint8_t>(limit));
  std::uint8_t* frame = frameBuffer_.data();

  std::fill(frameBuffer_.begin(), frameBuffer_.end(), static_cast<std::uint8_t>(0xFF ^ key));
  // The header goes in after the fill, which would otherwise overwrite it.
  const std::size_t header = WriteBlockHeader(frame, limit, blockSize, blockSize);
  const std::size_t entryLength =
      image.EntryCode ? std::min<std::size_t>(static_cast<std::size_t>(std::max(image.EntryCodeLength, 0)), blockSize) : 0;
  std::uint8_t* entry = frame + header + blockSize - entryLength;
  for (std::size_t i = 0; i < entryLength; ++i) entry[i] = static_cast<std::uint8_t>(image.EntryCode[i] ^ key);

  const FrameResult r = SendFrame(frame, static_cast<int>(header + blockSize));
  if (r < 0) {
    ReportFailure(r);
    return false;
  }
  return true;
}

// Each EEPROM byte travels in a frame of its own, and the first one that is not accepted ends the
// run. An image without EEPROM data counts as success.
bool Protocol::ProgramEeprom(ProgressBar& bar, StatusBar& status) {
  const SelectedImageCopy& image = images_.SelectedImage;
  if (image.EepromLength <= 0 || image.EepromImage == nullptr) return true;
  bar.SetPosition(0);
  bar.SetMax(image.EepromLength);
  std::uint8_t* frame = frameBuffer_.data();
  for (std::int32_t i = 0; i < image.EepromLength; ++i) {
    presenter_.ShowEepromByte(i, status);
    std::fill(frameBuffer_.begin(), frameBuffer_.end(), 0xFF);
    frame[0] = wire::kEepromFrameMark;
    frame[1] = static_cast<std::uint8_t>(i);  // one address byte: wraps at 256
    frame[2] = image.EepromImage[i];
    frame[3] = 0x01;
    frame[4] = 0x00;
    const FrameResult r = SendFrame(frame, 5);
    if (r < 0) {
      ReportFailure(r);
      return false;
    }
    bar.SetPosition(i);
  }
  return true;
}

std::int8_t Protocol::PrgMode(ProgressBar& bar, StatusBar& status) {
  bar.SetPosition(0);
  bar.SetSmooth(false);
  const DeviceIdentity& id = Parser.Identity;

  if (id.BootloaderVersion >= 33) {
    ShowDeviceInfo();
    ReportFailure(kFrameIncompatible);
    return 0;
  }
  if (RecordVersion(id.BootloaderVersion)) WaitForRecord();
  // A short identity carries no board code, so 2 stands in before SelectImage uses it. id refers
  // to the same object and sees the change.
  if (!id.Extended) Parser.Identity.BoardCode = 2;

  const std::uint8_t column = images_.SelectImage(id.FamilyCode, id.BoardCode);
  if (images_.MultiImageMode != 0 && images_.IsImagePending(column) == kPendingDone) {
    const std::int8_t passed = RepeatVisit(column);
    if (passed != 0) return passed;
  }

  const std::optional<TargetPlan> plan = IdentifyTarget(status);
  if (!plan) return 0;
  ReadImageMarks();
  if (!CheckPreparation(status)) return 0;

  const std::int32_t unit = boot_.AddressUnit;
  const std::int32_t n = plan->ProgrammingLength;
  presenter_.ShowImageLoaded(images_.SelectedImage.ProgramLength / unit, n / unit, status);
  if (StoppedBeforeProgramming()) return 0;
  if (id.Extended && id.BootloaderVersion >= 5) {
    status.SetPanelText(presenter_.Panels.MessagePanel, "Entry in PrgMode");
    SendCommandByte(wire::kEnterProgramming);
    WaitReply(wire::kEntryReplyMs);  // the answer is not examined
    if (StoppedBeforeProgramming()) return 0;
  }
  presenter_.ShowStatus(" Programming... ", clBtnFace);
  PatchResetVector();
  bar.SetPosition(0);
  bar.SetMax(n / unit);

  bool anyUnanswered = false;
  if (!ProgramBlocks(*plan, bar, status, anyUnanswered)) return 0;
  presenter_.ShowFixBlock(status);
  if (!ProgramFixBlock(*plan)) return 0;
  if (!ProgramEeprom(bar, status)) return 0;
  bar.SetPosition(0);
  // A block that was never confirmed may be missing on the device: not a success.
  if (anyUnanswered) {
    ReportFailure(kFrameNoReply);
    return 0;
  }
  ReportSuccess(status);
  images_.MarkImageDone(column);
  // Outside MultiImageMode success and failure both return 0; only the reported outcome tells them
  // apart.
  if (images_.MultiImageMode == 0) return 0;
  if (column == 9) {
    PumpWait(wire::kAfterLastControllerMs);
    ReadRaw();
  }
  return images_.ImagesRemaining;
}

}  // namespace orvanel
