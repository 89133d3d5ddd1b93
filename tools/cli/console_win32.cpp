#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "console.h"

namespace orvanel::cli {
namespace {

std::atomic<std::atomic<std::uint8_t>*> interruptTarget{nullptr};

// Every press only asks again: a run must not die half-way through the
// device's memory.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  std::atomic<std::uint8_t>* flag = interruptTarget.load();
  if (flag != nullptr) flag->store(1);
  return TRUE;
}

}  // namespace

void InstallInterruptHandler() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void SetInterruptTarget(std::atomic<std::uint8_t>* flag) { interruptTarget.store(flag); }

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace orvanel::cli
