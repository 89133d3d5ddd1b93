// The simulated device on a pseudo-terminal: an Engine driven by its own
// thread. Start() opens the pty and runs; the updater (or a test) opens
// SlavePath(). Stop() (or the destructor) ends the thread.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine.h"
#include "pseudo_terminal.h"

namespace orvanel::devsim {

// The line as the updater set it up, seen from the device's end of the cable.
// A pty always reads as 8 data bits without parity, so those are not shown.
struct LineView {
  std::uint32_t baud = 0;  // 0 for a rate not listed here
  int stop_bits = 0;
  bool hardware_flow = false;
};

class Device {
 public:
  explicit Device(DeviceConfig config);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  int Start();  // 0, or -errno when no pseudo-terminal could be opened
  void Stop();
  const std::string& SlavePath() const { return pty_.SlavePath(); }

  // Runs f on the engine under the device's lock: a consistent view.
  template <typename F>
  auto Inspect(F f) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(engine_);
  }
  std::vector<LogEntry> Log() const;
  MemoryModel Memory(std::size_t controller = 0) const;
  // Waits until pred(engine) holds or timeout_ms passed; re-checked after every
  // chunk of input and every line change. True when it held.
  bool WaitUntil(const std::function<bool(const Engine&)>& pred, int timeout_ms) const;

  // Empty when the line is not there (not started, or closed).
  std::optional<LineView> Line() const;

  bool Attached() const { return attached_; }
  // Milliseconds since the updater let go of the line; -1 while attached or before it ever attached.
  std::int64_t DetachedForMs() const;
  bool EverAttached() const { return ever_attached_; }
  // Milliseconds since the last byte arrived; -1 before the first.
  std::int64_t QuietForMs() const;

  // The line as the device saw it, for timing an updater from outside its
  // process: when the first byte arrived, when the last answer was sent.
  struct Traffic {
    std::chrono::steady_clock::time_point firstIn{};
    std::chrono::steady_clock::time_point lastOut{};
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
  };
  Traffic TrafficSeen() const;

 private:
  void Run();
  void Detach();
  bool Pause(std::int64_t micros);
  bool PauseUntil(std::chrono::steady_clock::time_point when);
  void Send(const std::vector<std::uint8_t>& bytes);
  void Flood();
  std::int64_t NowMs() const;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Engine engine_;
  PseudoTerminal pty_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex stop_mutex_;
  std::condition_variable stop_cv_;
  std::atomic<bool> attached_{false};
  std::atomic<bool> ever_attached_{false};
  std::atomic<std::int64_t> detached_at_ms_{-1};
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
  Traffic traffic_;  // under mutex_
};

}  // namespace orvanel::devsim
