#include <signal.h>
#include <unistd.h>

#include "console.h"
#include "exit_hold.h"

namespace orvanel::cli {
namespace {

// A signal handler can reach nothing else; it only loads and stores these.
std::atomic<std::atomic<std::uint8_t>*> interruptTarget{nullptr};
std::atomic<bool> stopSeen{false};
static_assert(std::atomic<std::atomic<std::uint8_t>*>::is_always_lock_free);
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStop(int signal) {
  if (stopSeen.exchange(true)) {
    ExitWhenNoLineIsWritten(128 + signal);
    return;
  }
  std::atomic<std::uint8_t>* flag = interruptTarget.load();
  if (flag != nullptr) flag->store(1);
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  // A first stop only asks: a run must not die half-way through the device's
  // memory. A closed terminal or a service stop asks the same way. Output cut
  // by the signal carries on where it was.
  action.sa_flags = SA_RESTART;
  constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
  for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kStopSignals) {
    struct sigaction inherited {};
    sigaction(signal, nullptr, &inherited);
    // `nohup` asks that a closed terminal not end the run: keep its wish.
    if (signal == SIGHUP && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  // Neither output piped into a program that quits early nor a log file that
  // reaches its size limit may end a run: both are write errors instead.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void SetInterruptTarget(std::atomic<std::uint8_t>* flag) {
  interruptTarget.store(flag);
  // A stop that came before the run began is not lost.
  if (flag != nullptr && stopSeen.load()) flag->store(1);
}

void RunFinished() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::string StopHelpText() {
  return "Ctrl-C, SIGTERM and SIGHUP (not under nohup) stop the run (every run of a\n"
         "batch) at its next reply wait, before any block is written when programming\n"
         "has not begun (\" User Abort !! \", exit 4, the record written); a second one\n"
         "ends the program at once (exit 130, 143 or 129), after a record line being\n"
         "written.\n";
}

}  // namespace orvanel::cli
