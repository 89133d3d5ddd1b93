#include "exit_hold.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace orvanel::cli {
namespace {

// One word, so that a handler and a writer never both think the other acts:
// bits 0-15 lines being written, 16-23 the exit code waiting, 31 exiting.
constexpr std::uint32_t kWriters = 0xFFFFu;
constexpr std::uint32_t kCodeShift = 16;
constexpr std::uint32_t kCode = 0xFFu << kCodeShift;
constexpr std::uint32_t kExiting = 1u << 31;
std::atomic<std::uint32_t> state{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

}  // namespace

void ExitWhenNoLineIsWritten(int code) {
  const std::uint32_t codeBits = (static_cast<std::uint32_t>(code) << kCodeShift) & kCode;
  std::uint32_t s = state.load();
  for (;;) {
    if ((s & kWriters) == 0) {
      if (state.compare_exchange_weak(s, s | kExiting)) std::_Exit(code);
    } else if (state.compare_exchange_weak(s, (s & ~kCode) | codeBits)) {
      return;
    }
  }
}

LineWriteHold::LineWriteHold() {
  std::uint32_t s = state.load();
  for (;;) {
    // The process is ending this moment; a line begun now would be cut.
    if ((s & kExiting) != 0) {
      std::this_thread::yield();
      s = state.load();
      continue;
    }
    if (state.compare_exchange_weak(s, s + 1)) return;
  }
}

LineWriteHold::~LineWriteHold() {
  const std::uint32_t s = state.fetch_sub(1) - 1;
  if ((s & kWriters) == 0 && (s & kCode) != 0) {
    ExitWhenNoLineIsWritten(static_cast<int>((s & kCode) >> kCodeShift));
  }
}

}  // namespace orvanel::cli
