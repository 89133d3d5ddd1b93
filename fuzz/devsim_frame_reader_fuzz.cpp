// The simulated device reads whatever the updater (or line noise) sends. Every
// byte must end up in exactly one frame, in order, unless the reader is
// swallowing after an oversized frame; frames it accepts must be well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frame_reader.h"

namespace {

using orvanel::devsim::Frame;
using orvanel::devsim::FrameKind;
using orvanel::devsim::FrameProblem;

void Check(bool ok) {
  if (!ok) std::abort();
}

std::uint8_t Sum8(const std::vector<std::uint8_t>& bytes) {
  std::uint8_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return sum;
}

void CheckFrame(const Frame& f, int lengthBytes, std::size_t maxData) {
  Check(!f.raw.empty());
  switch (f.kind) {
    case FrameKind::kCommand:
      Check(f.raw.size() == 1 && f.command == f.raw[0] && f.command >= 0x80 && f.Ok());
      return;
    case FrameKind::kEeprom:
      Check(f.raw.size() == 6 && f.raw[0] == 0x40);
      if (f.Ok()) Check(Sum8(f.raw) == 0 && f.raw[3] == 0x01 && f.raw[4] == 0x00 && f.data.size() == 1);
      return;
    case FrameKind::kBoot:
      Check(f.raw.size() >= 4 && f.raw.size() == f.data.size() + 4 && f.raw[1] == f.data.size());
      return;
    case FrameKind::kBlock: {
      const std::size_t header = 3 + static_cast<std::size_t>(lengthBytes);
      if (f.problem == FrameProblem::kTooLong) {
        Check(f.raw.size() == header && f.declared_length > maxData);
        return;
      }
      Check(f.declared_length <= maxData && f.raw.size() == header + f.declared_length + 1);
      if (f.Ok()) Check(Sum8(f.raw) == 0 && f.data.size() == f.declared_length);
      return;
    }
  }
  Check(false);
}

}  // namespace

// Input: one byte of reader settings (length field width, BootFrames allowed,
// data limit), then the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int lengthBytes = (data[0] & 1) ? 2 : 1;
  const std::size_t maxData = (data[0] & 4) ? (lengthBytes == 2 ? 256 : 64) : (data[0] >> 3);
  orvanel::devsim::FrameReader reader(lengthBytes, maxData);
  reader.SetBootFramesAllowed((data[0] & 2) != 0);

  std::vector<std::uint8_t> pending;
  for (std::size_t i = 1; i < size; ++i) {
    pending.push_back(data[i]);
    auto frame = reader.Push(data[i]);
    if (!frame) continue;
    CheckFrame(*frame, lengthBytes, maxData);
    Check(frame->raw == pending);
    pending.clear();
    if (frame->problem == FrameProblem::kTooLong) {
      // The device resyncs after a silence on the line; model it right here.
      Check(!reader.AtBoundary());
      Check(!reader.Push(0x80).has_value());
      reader.Reset();
    }
    Check(reader.AtBoundary());
  }
  return 0;
}
