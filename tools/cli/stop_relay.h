// Hands the console's stop to every run of a batch, also to a run that gives
// its flag only after the stop; each run keeps the stop until it has ended.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace orvanel::cli {

class StopRelay {
 public:
  // stop: the flag the console sets; it is only ever read here.
  StopRelay(const std::atomic<std::uint8_t>& stop, std::size_t runs);

  // The flag run `run` looks at from now on; null when it has none.
  void Set(std::size_t run, std::atomic<std::uint8_t>* flag);
  void RunEnded();
  // Returns once every run has ended; gives each a seen stop again meanwhile.
  void RelayUntilEnded();

 private:
  void StopAll();  // with mutex_ held

  const std::atomic<std::uint8_t>& stop_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<std::atomic<std::uint8_t>*> flags_;
  std::size_t running_;
};

}  // namespace orvanel::cli
