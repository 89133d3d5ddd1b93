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
  // Every Ctrl-C only asks again: a run must not die half-way through the
  // device's memory. Output cut by the signal carries on where it was.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  // Neither output piped into a program that quits early nor a log file that
  // reaches its size limit may end a run: both are write errors instead.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void SetInterruptTarget(std::atomic<std::uint8_t>* flag) { interruptTarget.store(flag); }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace orvanel::cli
