/*
 * Copies one stop flag to the flags of several runs until all have ended. Runs register through
 * Set and report through RunEnded, while RelayUntilEnded polls the stop; mutex_ guards the flag
 * list and the count.
 */
#include "stop_relay.h"

#include <chrono>

namespace orvanel::cli {
namespace {

constexpr auto kStopCheckInterval = std::chrono::milliseconds(20);

}  // namespace

StopRelay::StopRelay(const std::atomic<std::uint8_t>& stop, std::size_t runs)
    : stop_(stop), flags_(runs, nullptr), running_(runs) {}

void StopRelay::Set(std::size_t run, std::atomic<std::uint8_t>* flag) {
  std::lock_guard<std::mutex> lock(mutex_);
  flags_[run] = flag;
  if (flag && stop_.load() != 0) flag->store(1);
}

void StopRelay::RunEnded() {
  std::lock_guard<std::mutex> lock(mutex_);
  --running_;
  ended_.notify_all();
}

void StopRelay::RelayUntilEnded() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (running_ > 0) {
    if (stop_.load() != 0) StopAll();
    // Waiting releases the mutex, which lets Set and RunEnded in.
    ended_.wait_for(lock, kStopCheckInterval);
  }
}

void StopRelay::StopAll() {
  for (std::atomic<std::uint8_t>* flag : flags_) {
    if (flag) flag->store(1);
  }
}

}  // namespace orvanel::cli
