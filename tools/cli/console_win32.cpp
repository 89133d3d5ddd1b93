#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "console.h"

namespace orvanel::cli {
namespace {

std::atomic<std::atomic<std::uint8_t>*> interruptTarget{nullptr};
std::atomic<bool> interruptedOnce{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (interruptedOnce.exchange(true)) return FALSE;  // the second press ends the program
  std::atomic<std::uint8_t>* flag = interruptTarget.load();
  if (flag != nullptr) flag->store(1);
  return TRUE;
}

}  // namespace

void InstallInterruptHandler() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void SetInterruptTarget(std::atomic<std::uint8_t>* flag) { interruptTarget.store(flag); }

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace orvanel::cli
