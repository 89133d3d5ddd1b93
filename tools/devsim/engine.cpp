/*
 * Plays the device side of the updater's protocol: Receive feeds bytes to the FrameReader, and
 * each finished frame is logged and, where one is due, answered with a timed Output. Answering a
 * search byte puts the active controller in kIdentified, which lets BootFrames through;
 * programming frames then move it to kProgramming, which shuts them out again. IndexFor numbers
 * the programming frames, and those numbers pick the planned failures that replace or alter the
 * answer from Store. Hand-over needs a written fix block and swaps in a reader built for the next
 * controller's layout.
 */
#include "engine.h"

#include "replies.h"

#include <algorithm>
#include <utility>

namespace orvanel::devsim {

namespace {

constexpr std::uint8_t kEnterProgramming = 0xCC;
constexpr std::uint8_t kBootAccess = 0x00;
constexpr std::uint8_t kBootHandOver = 0x04;

bool Answers(const ControllerConfig& c, std::uint8_t search) {
  return std::find(c.search_bytes.begin(), c.search_bytes.end(), search) != c.search_bytes.end();
}

}  // namespace

Engine::Engine(DeviceConfig config)
    : config_(std::move(config)), failures_(config_.failures) {
  // The chain must not be empty: Current() indexes it unchecked, and AllFixBlocksWritten() would
  // be true for a chain of none.
  if (config_.chain.empty()) config_.chain.push_back(MakeController(0x48));
  for (const ControllerConfig& c : config_.chain) controllers_.emplace_back(c);
  flood_ = failures_.FloodBytes();
  ConfigureReader();
}

bool Engine::AllFixBlocksWritten() const {
  return std::all_of(controllers_.begin(), controllers_.end(),
                     [](const ControllerState& c) { return c.fix_written; });
}

void Engine::ConfigureReader() {
  const MemoryLayout& layout = Current().config.layout;
  // A new reader, not just a reset one, because the width of the length field and the block size
  // belong to the active controller. A partial frame in the old reader is lost.
  reader_ = FrameReader(layout.LengthFieldBytes(), layout.block_bytes);
  reader_.SetBootFramesAllowed(Current().phase == Phase::kIdentified);
}

std::int64_t Engine::LineMicros(std::size_t bytes) const {
  // With timing off the line time is 0, but the delays of planned failures are added separately
  // and still apply.
  return config_.timing.enabled ? static_cast<std::int64_t>(bytes) * config_.timing.ByteMicros() : 0;
}

std::vector<Output> Engine::Receive(const std::uint8_t* data, std::size_t n, std::int64_t now_ms) {
  std::vector<Output> out;
  if (closed_ || n == 0) return out;
  // -1 means no byte has come yet; the first call counts as a gap of 0, not as the caller's whole
  // clock value.
  const std::int64_t gap = last_byte_ms_ < 0 ? 0 : now_ms - last_byte_ms_;
  last_byte_ms_ = now_ms;
  // Both gap rules run before the new bytes are read, so the first byte after a pause starts a
  // fresh frame and already meets the next controller if a hand-over was due.
  if (gap >= config_.frame_gap_ms) reader_.Reset();
  HandOverIfDue(gap);
  // closed_ is tested for each byte because a frame in this same buffer can close the line; the
  // bytes after it are dropped.
  for (std::size_t i = 0; i < n && !closed_; ++i) {
    std::optional<Frame> frame = reader_.Push(data[i]);
    if (frame) OnFrame(std::move(*frame), out);
  }
  return out;
}

void Engine::HandOverIfDue(std::int64_t gap_ms) {
  const ControllerState& c = Current();
  if (c.config.hand_over != HandOver::kQuietGap || !c.fix_written) return;
  if (gap_ms >= c.config.hand_over_gap_ms) HandOver();
}

// Moves the line to the next controller. In a chain of two, active_ 0 becomes 1 and a further call
// returns early, so active_ stays a valid index.
void Engine::HandOver() {
  if (static_cast<std::size_t>(active_) + 1 >= controllers_.size()) return;  // the last one stays
  Current().handed_over = true;
  ++active_;
  ConfigureReader();
}

// Files a copy of each controller's memory in chain order, then gives them all blank memory and an
// open fix block. Noting next_index_ keeps a repeated search byte from filing another update: with
// 10 frames counted the mark is 10, and the test 10 > 10 fails until a new frame gets its number.
void Engine::StartUpdateOnErasedMemory() {
  std::vector<MemoryModel> left;
  for (ControllerState& c : controllers_) {
    left.push_back(c.memory);
    c.memory = MemoryModel(c.config.layout);
    c.fix_written = false;
  }
  earlier_updates_.push_back(std::move(left));
  frames_before_update_ = next_index_;
}

void Engine::OnFrame(Frame frame, std::vector<Output>& out) {
  switch (frame.kind) {
    case FrameKind::kCommand: OnCommand(frame, out); break;
    case FrameKind::kBoot: OnBoot(frame); break;
    case FrameKind::kBlock:
    case FrameKind::kEeprom: OnBlock(std::move(frame), out); break;
  }
}

void Engine::OnCommand(const Frame& frame, std::vector<Output>& out) {
  LogEntry entry;
  entry.controller = active_;
  entry.kind = LogKind::kCommand;
  entry.command = frame.command;
  ControllerState& c = Current();
  // Tested ahead of the search bytes, so this value is taken as programming entry even if a
  // controller lists it. Before an identity it is logged but gets no answer.
  if (frame.command == kEnterProgramming) {
    if (c.phase == Phase::kWaiting) {
      entry.note = "entry before identity";
    } else {
      c.phase = Phase::kProgramming;
      reader_.SetBootFramesAllowed(false);
      entry.answer = 'K';
      const Failure* late = failures_.For(Failure::Kind::kLateEntry);
      out.push_back({{kAck}, LineMicros(1) + (late ? late->delay_ms * 1000LL : 0), false});
    }
    log_.push_back(std::move(entry));
    return;
  }
  if (!Answers(c.config, frame.command)) {
    entry.note = "not answered";
    log_.push_back(std::move(entry));
    return;
  }
  std::vector<std::uint8_t> bytes;
  const Failure* garbage = failures_.For(Failure::Kind::kGarbage);
  // The garbage goes in front of the identity within the same output. With count 2 the first two
  // identity answers carry it and the third does not.
  if (garbage && garbage_sent_ < garbage->count) {
    bytes = garbage->bytes;
    ++garbage_sent_;
  }
  const std::vector<std::uint8_t> identity = IdentityBytes(c.config);
  bytes.insert(bytes.end(), identity.begin(), identity.end());
  const Failure* late = failures_.For(Failure::Kind::kLateRecord);
  // Only the first answer of a visit: a search byte repeated while the trickle
  // ran gets its record at once, so no second trickle answers the frames.
  const bool late_record = late && SendsRecord(c.config) && c.phase != Phase::kIdentified;
  if (SendsRecord(c.config) && !late_record) {
    const std::vector<std::uint8_t> record = RecordBytes(c.config);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  if (config_.erase_each_update && next_index_ > frames_before_update_) StartUpdateOnErasedMemory();
  // Set only after late_record is worked out, since that test needs the phase from before this
  // answer. A repeat in kIdentified therefore gets its record in the same output.
  c.phase = Phase::kIdentified;
  // A new identity takes back an earlier grant; the token has to be sent again before a hand-over
  // frame counts.
  c.access_granted = false;
  ++c.identities_sent;
  reader_.SetBootFramesAllowed(true);
  entry.answer = 'K';
  entry.note = "identity";
  log_.push_back(std::move(entry));
  const std::int64_t line_us = LineMicros(bytes.size());
  out.push_back({std::move(bytes), line_us, false});
  if (late_record) SendLateRecord(c.config, *late, out);
}

// Queues the fillers, then the record. With count 3 and delay_ms 200 that makes four outputs, each
// with 200 ms plus its line time; the fillers also carry latest_us as their drop limit, while the
// record keeps -1 and is not dropped.
void Engine::SendLateRecord(const ControllerConfig& c, const Failure& late, std::vector<Output>& out) const {
  const std::int64_t latest_us = late.latest_ms * 1000LL;
  for (int i = 0; i < late.count; ++i) {
    out.push_back({{kAck}, late.delay_ms * 1000LL + LineMicros(1), false, latest_us});
  }
  std::vector<std::uint8_t> record = RecordBytes(c);
  const std::int64_t line_us = LineMicros(record.size());
  out.push_back({std::move(record), late.delay_ms * 1000LL + line_us, false});
}

// Handles BootFrames, which are logged but get no reply. A frame with a bad sum leaves
// access_granted as it was, while a well-formed wrong token clears it.
void Engine::OnBoot(const Frame& frame) {
  ControllerState& c = Current();
  LogEntry entry;
  entry.controller = active_;
  entry.kind = LogKind::kBoot;
  entry.command = frame.command;
  entry.length = static_cast<std::uint32_t>(frame.data.size());
  entry.data = frame.data;
  entry.problem = frame.problem;
  if (frame.Ok() && frame.command == kBootAccess) {
    c.access_granted = frame.data == c.config.access_token;
    entry.note = c.access_granted ? "access granted" : "wrong token";
  }
  const bool hand_over = frame.Ok() && frame.command == kBootHandOver && c.access_granted;
  log_.push_back(std::move(entry));
  if (!hand_over) return;
  // A grant covers one hand-over frame, used up even when the controller follows another rule or
  // its fix block is still to come.
  c.access_granted = false;
  if (c.config.hand_over == HandOver::kAfterBootFrames && c.fix_written) HandOver();
}

// Gives a resend the number of the frame it repeats. It is a resend only if the previous frame was
// not accepted and has the same kind and address: a refused frame 4 sent again is still 4, but the
// same address after a 'K' becomes 5. The kind counts because EEPROM and program addresses can be
// equal.
int Engine::IndexFor(LogKind kind, std::uint32_t address) {
  const bool resend = have_last_ && !last_accepted_ && kind == last_kind_ && address == last_address_;
  const int index = resend ? last_index_ : next_index_++;
  have_last_ = true;
  last_kind_ = kind;
  last_address_ = address;
  last_index_ = index;
  return index;
}

void Engine::OnBlock(Frame frame, std::vector<Output>& out) {
  ControllerState& c = Current();
  LogEntry entry;
  entry.controller = active_;
  entry.kind = frame.kind == FrameKind::kEeprom ? LogKind::kEeprom : LogKind::kProgram;
  entry.address = frame.address;
  entry.length = frame.kind == FrameKind::kEeprom ? 1 : frame.declared_length;
  entry.data = frame.data;
  entry.problem = frame.problem;
  if (c.phase == Phase::kWaiting) {
    entry.kind = LogKind::kOther;
    entry.note = "before any identity";
    log_.push_back(std::move(entry));
    return;
  }
  // Left before IndexFor, so a frame cut short uses up no number, changes no phase and gets no
  // answer.
  if (frame.problem == FrameProblem::kTooLong) {
    entry.kind = LogKind::kOther;
    entry.note = "length beyond the block size; line resyncs after a pause";
    log_.push_back(std::move(entry));
    return;
  }
  c.phase = Phase::kProgramming;
  reader_.SetBootFramesAllowed(false);
  // The kind must be settled before IndexFor and Store, which both depend on it.
  if (entry.kind == LogKind::kProgram && frame.address == c.config.layout.ApplicationLimit()) entry.kind = LogKind::kFix;
  entry.frame_index = IndexFor(entry.kind, entry.address);
  // Silent and refused arrivals count too. If a frame has silent count 1 and refuse count 2,
  // arrival 0 gets nothing, arrival 1 a refusal, and arrival 2 is stored.
  const int arrival = arrivals_[entry.frame_index]++;

  const Failure* silent = failures_.For(Failure::Kind::kSilent, entry.frame_index);
  if (silent && arrival < silent->count) {
    entry.note = "silent (failure mode)";
    last_accepted_ = false;
    log_.push_back(std::move(entry));
    return;
  }
  const Failure* refuse = failures_.For(Failure::Kind::kRefuse, entry.frame_index);
  char answer = 0;
  if (refuse && arrival < refuse->count) {
    entry.note = "refused (failure mode)";
    answer = kNak;
  } else {
    answer = Store(entry, frame);
  }
  entry.answer = answer;
  last_accepted_ = answer == 'K';

  Output reply{{static_cast<std::uint8_t>(answer)}, LineMicros(1), false};
  if (answer == 'K' && config_.timing.enabled) reply.delay_us += config_.timing.write_ms * 1000LL;
  const Failure* late = failures_.For(Failure::Kind::kLate, entry.frame_index);
  // Only the first arrival is delayed; a resend under the same number is answered at normal speed.
  if (late && arrival == 0) reply.delay_us += late->delay_ms * 1000LL;
  const Failure* close = failures_.For(Failure::Kind::kCloseAfter, entry.frame_index);
  // Waits for an accepted arrival, so a refused one leaves the line open. closed_ takes effect at
  // once for incoming bytes, while the reply still goes out with close_line set.
  if (close && answer == 'K') {
    reply.close_line = true;
    closed_ = true;
    entry.note = "line closed after this frame (failure mode)";
  }
  log_.push_back(std::move(entry));
  out.push_back(std::move(reply));
}

// Checks and writes one program, fix or EEPROM frame; the answer to send.
char Engine::Store(LogEntry& entry, const Frame& frame) {
  ControllerState& c = Current();
  if (!frame.Ok()) {
    entry.note = frame.problem == FrameProblem::kBadEepromTail ? "bad EEPROM frame" : "bad checksum";
    return kNak;
  }
  if (entry.kind == LogKind::kEeprom) {
    c.memory.WriteEeprom(static_cast<std::uint8_t>(frame.address), frame.data[0]);
    return 'K';
  }
  const MemoryLayout& layout = c.config.layout;
  // Rounds up to whole address units: 5 bytes at 2 bytes a unit take 3.
  const std::uint32_t units = (frame.declared_length + layout.address_unit - 1) / layout.address_unit;
  const std::uint32_t limit = layout.ApplicationLimit();
  // A fix block starts at the limit itself, so only its size is checked; other blocks must end at
  // or below the limit.
  const bool fits = entry.kind == LogKind::kFix ? units <= layout.BlockUnits()
                                                : frame.address + units <= limit;
  if (!fits) {
    entry.note = "outside the application area";
    return kNak;
  }
  // Works on a copy, so the log entry keeps the bytes as received.
  std::vector<std::uint8_t> plain = frame.data;
  if (!c.config.plain) ApplyBlockKey(plain, frame.address, c.config.key_constant);
  if (!c.memory.WriteProgram(frame.address, plain)) {
    entry.note = "outside program memory";
    return kNak;
  }
  // Set only after the write succeeded, since hand-over and the end of programming depend on it.
  if (entry.kind == LogKind::kFix) c.fix_written = true;
  return 'K';
}

}  // namespace orvanel::devsim
