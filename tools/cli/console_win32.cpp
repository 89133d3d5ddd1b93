#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "console.h"
#include "exit_hold.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace orvanel::cli {
namespace {

std::atomic<std::atomic<std::uint8_t>*> interruptTarget{nullptr};
std::atomic<bool> stopSeen{false};
// Set once the record is written; a close, logoff or shutdown waits for it.
HANDLE runFinished = nullptr;
// Windows ends the process 5 s after a close (longer for logoff and
// shutdown); the run ends within this or not at all.
constexpr DWORD kEndingWaitMs = 4500;

bool IsEnding(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

// A first press or close only asks: a run must not die half-way through the
// device's memory.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool ending = IsEnding(event);
  if (!ending && event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (stopSeen.exchange(true) && !ending) {
    ExitWhenNoLineIsWritten(128 + 2);  // as after a second SIGINT
    return TRUE;
  }
  std::atomic<std::uint8_t>* flag = interruptTarget.load();
  if (flag != nullptr) flag->store(1);
  // Returning lets Windows end the process: not before the record is written.
  if (ending && runFinished != nullptr) WaitForSingleObject(runFinished, kEndingWaitMs);
  return TRUE;
}

}  // namespace

// Each install starts with no stop seen (the tests install once a case).
void InstallInterruptHandler() {
  stopSeen.store(false);
  if (runFinished == nullptr) runFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (runFinished != nullptr) ResetEvent(runFinished);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void SetInterruptTarget(std::atomic<std::uint8_t>* flag) {
  interruptTarget.store(flag);
  if (flag != nullptr && stopSeen.load()) flag->store(1);
}

void RunFinished() {
  if (runFinished != nullptr) SetEvent(runFinished);
}

std::string StopHelpText() {
  return "Ctrl-C, Ctrl-Break, closing the console window, a logoff and a shutdown stop\n"
         "the run (every run of a batch) at its next reply wait, before any block is\n"
         "written when programming has not begun (\" User Abort !! \", exit 4, the record\n"
         "written; a close waits for it as long as Windows allows); a second Ctrl-C or\n"
         "Ctrl-Break ends the program at once (exit 130), after a record line being\n"
         "written.\n";
}

// The progress lines are drawn with escape codes: a console that cannot take
// them (before Windows 10) gets plain lines only, as a pipe does.
bool StandardErrorIsTerminal() {
  if (_isatty(_fileno(stderr)) == 0) return false;
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(err, &mode)) return false;
  return SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING | ENABLE_PROCESSED_OUTPUT) != 0;
}

}  // namespace orvanel::cli
