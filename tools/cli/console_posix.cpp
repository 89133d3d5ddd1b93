#include <signal.h>
#include <unistd.h>

#include "console.h"

namespace orvanel::cli {
namespace {

// A signal handler can reach nothing else; it only loads this and stores 1.
std::atomic<std::atomic<std::uint8_t>*> interruptTarget{nullptr};
static_assert(std::atomic<std::atomic<std::uint8_t>*>::is_always_lock_free);
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
  std::atomic<std::uint8_t>* flag = interruptTarget.load();
  if (flag != nullptr) flag->store(1);
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the second Ctrl-C is not caught
  sigaction(SIGINT, &action, nullptr);
  // Output piped into a program that quits early must not end a run half-way
  // through the device's memory.
  signal(SIGPIPE, SIG_IGN);
}

void SetInterruptTarget(std::atomic<std::uint8_t>* flag) { interruptTarget.store(flag); }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace orvanel::cli
