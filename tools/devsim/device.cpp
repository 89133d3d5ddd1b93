/*
 * Runs the device engine on a pseudo-terminal from a thread of its own. Run polls the master side,
 * tracks whether anyone has the slave side open, feeds what it reads to the engine and sends the
 * outputs back with their delays. The engine and the traffic counters are shared with callers
 * under mutex_, and changed_ wakes those waiting on them. A second mutex and condition variable
 * serve stopping alone, so the thread's pauses end early without holding up observers.
 */
#include "device.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace orvanel::devsim {

namespace {
constexpr int kPollMs = 5;
constexpr std::size_t kReadChunk = 4096;
constexpr std::int64_t kCloseAfterAnswerUs = 100000;
}  // namespace

Device::Device(DeviceConfig config) : engine_(std::move(config)) {}

Device::~Device() { Stop(); }

int Device::Start() {
  // A thread not yet joined counts as started, even if its line has been closed; Stop has to come
  // before a new Start.
  if (thread_.joinable()) return 0;
  const int rc = pty_.Open();
  if (rc != 0) return rc;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return 0;
}

void Device::Stop() {
  {
    std::lock_guard<std::mutex> lock(stop_mutex_);
    // Set under the mutex the pauses wait on. Otherwise the change could fall between a pause's
    // check and its sleep, and the wake-up would be missed.
    stop_ = true;
  }
  stop_cv_.notify_all();
  if (thread_.joinable()) thread_.join();
  // Closed only after the join, since the thread uses this descriptor until it ends.
  pty_.CloseMaster();
}

std::vector<LogEntry> Device::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return engine_.Log();
}

MemoryModel Device::Memory(std::size_t controller) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return engine_.Controller(controller).memory;
}

bool Device::WaitUntil(const std::function<bool(const Engine&)>& pred, int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // pred runs with mutex_ held, so it must look only at the engine it is given; calling Log,
  // Memory or Inspect from it would lock the same mutex twice.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return pred(engine_); });
}

std::optional<LineView> Device::Line() const {
  termios tio{};
  // A pty master reports the settings of its slave side.
  if (pty_.Master() < 0 || tcgetattr(pty_.Master(), &tio) != 0) return std::nullopt;
  LineView line;
  switch (cfgetospeed(&tio)) {
    case B9600: line.baud = 9600; break;
    case B19200: line.baud = 19200; break;
    case B38400: line.baud = 38400; break;
    case B57600: line.baud = 57600; break;
    case B115200: line.baud = 115200; break;
    case B230400: line.baud = 230400; break;
    default: line.baud = 0; break;
  }
  line.stop_bits = (tio.c_cflag & CSTOPB) ? 2 : 1;
  line.hardware_flow = (tio.c_cflag & CRTSCTS) != 0;
  return line;
}

std::int64_t Device::DetachedForMs() const {
  // Read once, so the sign test and the subtraction use the same value even if the thread changes
  // it in between.
  const std::int64_t at = detached_at_ms_;
  return at < 0 ? -1 : NowMs() - at;
}

std::int64_t Device::QuietForMs() const {
  const std::int64_t last = Inspect([](const Engine& e) { return e.LastByteMs(); });
  return last < 0 ? -1 : NowMs() - last;
}

Device::Traffic Device::TrafficSeen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return traffic_;
}

std::int64_t Device::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - origin_).count();
}

// Sleeps, but wakes for Stop(); false when stopping.
bool Device::Pause(std::int64_t micros) {
  std::unique_lock<std::mutex> lock(stop_mutex_);
  // The predicate keeps a spurious wake-up from cutting the pause short. Zero or negative times do
  // not wait and just report whether to go on.
  if (micros > 0) stop_cv_.wait_for(lock, std::chrono::microseconds(micros), [this] { return stop_.load(); });
  return !stop_;
}

bool Device::PauseUntil(std::chrono::steady_clock::time_point when) {
  std::unique_lock<std::mutex> lock(stop_mutex_);
  stop_cv_.wait_until(lock, when, [this] { return stop_.load(); });
  return !stop_;
}

void Device::Detach() {
  // Run calls this on every pass while nobody is attached, but the engine is told of the drop once
  // per attachment.
  if (attached_) {
    attached_ = false;
    detached_at_ms_ = NowMs();
    std::lock_guard<std::mutex> lock(mutex_);
    engine_.LineDropped();
  }
  changed_.notify_all();
}

void Device::Send(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && !stop_) {
    const ssize_t n = ::write(pty_.Master(), bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;  // nobody on the line: the bytes are lost
    // The line is full or the call was interrupted, so it tries again after a millisecond. Stop
    // ends the loop with the rest unsent, and only the bytes written are counted.
    Pause(1000);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  traffic_.lastOut = std::chrono::steady_clock::now();
  traffic_.bytesOut += done;
}

void Device::Flood() {
  const std::vector<std::uint8_t>& pattern = engine_.FloodBytes();
  std::vector<std::uint8_t> chunk;
  while (chunk.size() < 256) chunk.insert(chunk.end(), pattern.begin(), pattern.end());
  (void)!::write(pty_.Master(), chunk.data(), chunk.size());  // a full line just drops the rest
}

void Device::Run() {
  std::vector<std::uint8_t> buffer(kReadChunk);
  const Timing timing = engine_.Config().timing;
  // Read once before the loop: the flood pattern is taken as fixed for the whole run.
  const bool flood = !engine_.FloodBytes().empty();
  auto line_free_at = std::chrono::steady_clock::now();
  while (!stop_) {
    pollfd p{pty_.Master(), POLLIN, 0};
    if (::poll(&p, 1, kPollMs) < 0 && errno != EINTR) break;
    ssize_t n = -1;
    int read_error = 0;  // errno only from this pass's read: a stale EIO would keep us detached
    if (p.revents & (POLLIN | POLLHUP)) {
      n = ::read(pty_.Master(), buffer.data(), buffer.size());
      if (n < 0) read_error = errno;
    }
    if (read_error == EIO) {  // no slave fd open: nobody attached
      Detach();
      if (!Pause(kPollMs * 1000)) break;
      continue;
    }
    // Attachment is seen even when no byte has come, so opening the line is enough.
    if (!attached_ && !(p.revents & POLLHUP)) {
      attached_ = true;
      ever_attached_ = true;
      detached_at_ms_ = -1;
    }
    if (flood && attached_) Flood();
    if (n <= 0) continue;
    // The emulated line: bytes finish arriving one byte time after another,
    // counted on a clock of their own so the device's wake-ups do not add up.
    const auto now = std::chrono::steady_clock::now();
    // Starts from now after an idle spell, or from the end of earlier traffic if that is later.
    // Ten bytes at 95 microseconds move the clock on by 950.
    line_free_at = std::max(line_free_at, now) + std::chrono::microseconds(n * timing.ByteMicros());
    std::vector<Output> outputs;
    {
      // The lock covers counting and processing, so observers see both or neither. It is released
      // before the answers go out, because their delays would otherwise block every observer.
      std::lock_guard<std::mutex> lock(mutex_);
      if (traffic_.bytesIn == 0) traffic_.firstIn = now;
      traffic_.bytesIn += static_cast<std::uint64_t>(n);
      outputs = engine_.Receive(buffer.data(), static_cast<std::size_t>(n), NowMs());
    }
    changed_.notify_all();
    for (const Output& out : outputs) {
      // A slow machine drops filler rather than let what follows it come late.
      if (out.drop_after_us >= 0 && std::chrono::steady_clock::now() - now > std::chrono::microseconds(out.drop_after_us)) {
        continue;
      }
      if (timing.enabled) {
        // Delays add up on the line's clock and the wait is for an absolute time, so one late
        // wake-up does not push back the outputs after it.
        line_free_at += std::chrono::microseconds(out.delay_us);
        if (!PauseUntil(line_free_at)) break;
      } else if (!Pause(out.delay_us)) {
        // Leaves only the output loop; the outer loop then sees stop_ and ends.
        break;
      }
      Send(out.bytes);
      if (!out.close_line) continue;
      // The cable goes a moment after the answer: a hang-up discards what the
      // other side has not read yet.
      if (!Pause(kCloseAfterAnswerUs)) break;
      pty_.CloseMaster();
      changed_.notify_all();
      // The line stays closed for the rest of the run. The thread idles here until Stop, and no
      // further input is read.
      while (Pause(kPollMs * 1000)) {}
      return;
    }
  }
}

}  // namespace orvanel::devsim
