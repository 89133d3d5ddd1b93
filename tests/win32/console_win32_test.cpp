// The command-line updater's Windows console: its control handler and the
// mode for the progress lines. Wine cannot close a console, log off or shut
// down, so the handler is taken from the program's SetConsoleCtrlHandler call
// and called as Windows calls it, on a thread of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "console.h"
#include "import_patch.h"

namespace orvanel::cli {
namespace {

// The handler the program registers, caught on its way to Windows.
class HandlerCatch {
 public:
  HandlerCatch() : patch_("kernel32.dll", "SetConsoleCtrlHandler", reinterpret_cast<void*>(&Register)) {
    caught_ = nullptr;
  }
  bool ok() const { return patch_.ok(); }
  PHANDLER_ROUTINE handler() const { return caught_; }

 private:
  static BOOL WINAPI Register(PHANDLER_ROUTINE routine, BOOL add) {
    if (add) caught_ = routine;
    return TRUE;
  }
  static inline PHANDLER_ROUTINE caught_ = nullptr;
  testing::ImportPatch patch_;
};

// A run between its stop and its record line: it stops when told, writes the
// line, then says it is finished, as main does. A handler that does not wait
// has returned well within the grace it is given before the line goes down.
class FakeRun {
 public:
  explicit FakeRun(std::atomic<bool>& handlerReturned) {
    SetInterruptTarget(&stop_);
    thread_ = std::thread([this, &handlerReturned] {
      if (!Await([this] { return stop_.load() != 0; }, 3000)) return;
      Await([&handlerReturned] { return handlerReturned.load(); }, 300);
      lineWritten.store(true);
      RunFinished();
    });
  }
  ~FakeRun() {
    thread_.join();
    SetInterruptTarget(nullptr);
  }
  bool stopped() const { return stop_.load() != 0; }
  std::atomic<bool> lineWritten{false};

 private:
  template <typename Condition>
  static bool Await(Condition condition, DWORD limitMs) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (!condition()) {
      if (GetTickCount64() >= end) return false;
      Sleep(1);
    }
    return true;
  }
  std::atomic<std::uint8_t> stop_{0};
  std::thread thread_;
};

struct EventCase {
  const char* name;
  DWORD event;
  bool waitsForTheLine;  // Windows ends the process once the handler returns
};

// Every way the console ends a run is the same stop as Ctrl-C; a close,
// logoff or shutdown also holds the process until the record is written.
TEST(ConsoleWin32, EveryConsoleEventStopsTheRunAndAnEndingWaitsForTheRecord) {
  const EventCase cases[] = {
      {"Ctrl-C", CTRL_C_EVENT, false},
      {"close", CTRL_CLOSE_EVENT, true},
      {"logoff", CTRL_LOGOFF_EVENT, true},
      {"shutdown", CTRL_SHUTDOWN_EVENT, true},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerCatch handlerCatch;
    ASSERT_TRUE(handlerCatch.ok());
    InstallInterruptHandler();
    ASSERT_NE(handlerCatch.handler(), nullptr);

    std::atomic<bool> handlerReturned{false};
    BOOL handled = FALSE;
    bool lineAtReturn = false;
    {
      FakeRun run(handlerReturned);
      std::thread windows([&] {
        handled = handlerCatch.handler()(c.event);
        lineAtReturn = run.lineWritten.load();
        handlerReturned.store(true);
      });
      windows.join();
      EXPECT_TRUE(run.stopped());
    }
    EXPECT_TRUE(handled);
    EXPECT_EQ(lineAtReturn, c.waitsForTheLine);
  }
}

// A second Ctrl-C while the first is still stopping the run is the user's
// "now": the program ends with the code a second SIGINT gives.
TEST(ConsoleWin32, ASecondCtrlCEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        HandlerCatch handlerCatch;
        if (!handlerCatch.ok()) std::exit(1);
        InstallInterruptHandler();
        std::atomic<std::uint8_t> stop{0};
        SetInterruptTarget(&stop);
        handlerCatch.handler()(CTRL_C_EVENT);
        if (stop.load() == 0) std::exit(2);
        handlerCatch.handler()(CTRL_C_EVENT);
        std::exit(3);  // the second press only asked again
      },
      ::testing::ExitedWithCode(130), "");
}

// The console's mode, with stderr taken for a console and the mode calls
// answered as the case says.
class ConsoleModeFake {
 public:
  ConsoleModeFake()
      : tty_("msvcrt.dll", "_isatty", reinterpret_cast<void*>(&IsTty)),
        get_("kernel32.dll", "GetConsoleMode", reinterpret_cast<void*>(&GetMode)),
        set_("kernel32.dll", "SetConsoleMode", reinterpret_cast<void*>(&SetMode)) {
    active_ = this;
  }
  ~ConsoleModeFake() { active_ = nullptr; }
  bool ok() const { return tty_.ok() && get_.ok() && set_.ok(); }

  bool acceptsMode = true;
  DWORD requested = 0;

 private:
  static int __cdecl IsTty(int) { return 1; }
  static BOOL WINAPI GetMode(HANDLE, LPDWORD mode) {
    *mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    return TRUE;
  }
  static BOOL WINAPI SetMode(HANDLE, DWORD mode) {
    active_->requested = mode;
    return active_->acceptsMode ? TRUE : FALSE;
  }
  static inline ConsoleModeFake* active_ = nullptr;
  testing::ImportPatch tty_;
  testing::ImportPatch get_;
  testing::ImportPatch set_;
};

// Progress lines are drawn with escape codes only on a console that took the
// virtual-terminal mode; one that refuses it (before Windows 10) gets the plain
// lines a pipe gets, not escape codes printed as text.
TEST(ConsoleWin32, ProgressLinesOnlyWhereTheConsoleTakesEscapeCodes) {
  for (const bool accepts : {true, false}) {
    SCOPED_TRACE(accepts ? "mode taken" : "mode refused");
    ConsoleModeFake console;
    ASSERT_TRUE(console.ok());
    console.acceptsMode = accepts;
    EXPECT_EQ(StandardErrorIsTerminal(), accepts);
    EXPECT_NE(console.requested & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
    EXPECT_NE(console.requested & ENABLE_WRAP_AT_EOL_OUTPUT, 0u);  // the rest of the mode kept
  }
}

}  // namespace
}  // namespace orvanel::cli
