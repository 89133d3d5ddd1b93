// Frame layer: waits, reads, replies and resends.
#include <algorithm>
#include <thread>

#include "protocol/frames.h"
#include "protocol/protocol.h"

namespace orvanel {
namespace {

constexpr auto kStep = std::chrono::milliseconds(wire::kPollStepMs);

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

Protocol::Protocol(PortDriver& ports, ImageStore& images, BootParameters& boot,
                   StatusPresenter& presenter, EventPump pump,
                   const std::array<std::uint8_t, 15>& accessToken)
    : ports_(ports),
      images_(images),
      boot_(boot),
      presenter_(presenter),
      pump_(std::move(pump)),
      accessToken_(accessToken) {}

void Protocol::PumpEvents() {
  if (pump_) pump_();
}

bool Protocol::PortUsable() const {
  return SelectedPort >= 0 && SelectedPort <= kHighestPortIndex &&
         ports_.PortTable[static_cast<std::size_t>(SelectedPort)].open != 0;
}

void Protocol::PumpWait(int ms) {
  // Kept against a monotonic clock so a coarse sleep never shortens the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  while (ms > 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::min<Clock::duration>(kStep, deadline - Clock::now()));
    PumpEvents();
  }
}

void Protocol::DrainInput() {
  if (!PortUsable()) return;
  std::size_t drained = 0;
  while (drained < wire::kDrainLimitBytes) {
    const std::size_t n = ports_.PortRead(SelectedPort, ReceiveBuffer.data(), ReceiveBuffer.size());
    if (n == 0) return;
    counters.bytesRead += n;
    drained += n;
  }
}

std::uint16_t Protocol::ReadRaw() {
  if (!PortUsable()) return 0;
  const std::size_t n = ports_.PortRead(SelectedPort, ReceiveBuffer.data(), ReceiveBuffer.size());
  counters.bytesRead += n;
  return static_cast<std::uint16_t>(n);
}

std::uint16_t Protocol::PollReplies() {
  const std::uint16_t n = ReadRaw();
  Parser.Feed(ReceiveBuffer.data(), n);
  return n;
}

void Protocol::WaitPass(Clock::time_point deadline) {
  if (waitStyle == WaitStyle::Literal) {
    std::this_thread::sleep_for(kStep);
    return;
  }
  const int slice = std::clamp(MillisecondsUntil(deadline), 0, wire::kPollStepMs);
  if (!PortUsable()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    return;
  }
  // The line is watched up to the slice's very end: a reply that lands in its
  // last fraction of a millisecond is read at once, not a slice later.
  const auto sliceEnd = Clock::now() + std::chrono::milliseconds(slice);
  for (int ms = slice; ms > 0; ms = MillisecondsUntil(sliceEnd)) {
    if (ports_.PortWaitInput(SelectedPort, ms)) return;
    if (!PortUsable()) break;
  }
  // A device that cannot wait (it wakes at once without data) must not spin.
  const auto rest = sliceEnd - Clock::now();
  if (rest > Clock::duration::zero()) std::this_thread::sleep_for(rest);
}

int Protocol::WaitReply(int ms) {
  const int passes = std::max(ms / wire::kPollStepMs, 0);
  const auto deadline = Clock::now() + std::chrono::milliseconds(passes * wire::kPollStepMs);
  for (int pass = 0; pass < passes || Clock::now() < deadline; ++pass) {
    WaitPass(deadline);
    PumpEvents();
    PollReplies();
    if (AbortRequested.exchange(0) != 0) return -2;
    if (Parser.AckReceived) {
      Parser.AckReceived = false;
      return 1;
    }
    if (Parser.NakReceived) {
      Parser.NakReceived = false;
      return -1;
    }
    // An unplugged cable cannot answer: do not wait out the time-out.
    if (PortUsable() && ports_.PortLineLost(SelectedPort)) return 0;
    if (waitStyle == WaitStyle::Literal && pass + 1 >= passes) break;
  }
  return 0;
}

bool Protocol::WriteBytes(const std::uint8_t* bytes, std::size_t count) {
  const bool written = ports_.PortWrite(SelectedPort, bytes, count) != 0;
  if (written) counters.bytesWritten += count;
  return written;
}

FrameResult Protocol::SendFrame(std::uint8_t* frame, int count) {
  frame[count] = BlockChecksum(frame, static_cast<std::size_t>(count));
  const std::size_t total = static_cast<std::size_t>(count) + 1;
  for (int resend = 0;; ++resend) {
    Parser.AckReceived = false;
    Parser.NakReceived = false;
    ++counters.framesWritten;
    // A write that fails (the line is gone) is as good as no reply, at once.
    if (!WriteBytes(frame, total)) {
      ++counters.framesUnanswered;
      return kFrameNoReply;
    }
    const int reply = WaitReply(frameReplyMs);
    if (reply == 1) return kFrameAccepted;
    if (reply == -2) return kFrameStopped;
    if (reply == 0) {
      ++counters.framesUnanswered;
      return kFrameNoReply;
    }
    presenter_.ShowResend(resend);
    if (resend >= wire::kMaxResends) return kFrameRefused;
  }
}

void Protocol::SendBootFrame(std::uint8_t command, const std::uint8_t* payload, std::uint8_t length) {
  const std::vector<std::uint8_t> frame = BuildBootFrame(command, payload, length);
  WriteBytes(frame.data(), frame.size());
}

void Protocol::SendCommandByte(std::uint8_t byte) {
  Parser.AckReceived = false;
  Parser.NakReceived = false;
  WriteBytes(&byte, 1);
}

}  // namespace orvanel
