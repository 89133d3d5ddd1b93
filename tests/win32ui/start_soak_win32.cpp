// START after START in the real Win32 Upgrade window, against the simulated
// device that scripts/soak-wine maps as ORVANEL_SOAK_COM. Prints the GDI and
// USER objects (GetGuiResources), kernel handles and working set every
// EVERY updates, and fails when an update fails or a count grows.
//
//   win32ui_soak.exe [UPDATES [EVERY]]   (100 updates, figures every 10)
#include "win32ui_support.h"

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace orvanel::win32::test {
namespace {

// Working-set noise allowed from the first regular sample to the last; the
// object and handle counts must not grow at all.
constexpr long kWorkingSetAllowanceKb = 4096;

struct Sample {
  int updates = 0;
  long gdi = 0;
  long user = 0;
  long handles = 0;
  long windows = 0;
  long workingSetKb = 0;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  EnumChildWindows(window, CountWindow, count);
  return TRUE;
}

// The thread's windows and their children: USER objects that Wine, whose
// GetGuiResources answers 0, does let us count.
long ThreadWindows() {
  long count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

Sample Measure(int updates) {
  HANDLE self = GetCurrentProcess();
  Sample s;
  s.updates = updates;
  s.gdi = static_cast<long>(GetGuiResources(self, GR_GDIOBJECTS));
  s.user = static_cast<long>(GetGuiResources(self, GR_USEROBJECTS));
  DWORD handles = 0;
  if (GetProcessHandleCount(self, &handles)) s.handles = static_cast<long>(handles);
  s.windows = ThreadWindows();
  PROCESS_MEMORY_COUNTERS memory{};
  if (GetProcessMemoryInfo(self, &memory, sizeof memory)) {
    s.workingSetKb = static_cast<long>(memory.WorkingSetSize / 1024);
  }
  std::printf("soak win32: %4d updates  GDI %4ld  USER %4ld  handles %4ld  windows %3ld  "
              "working set %6ld kB\n",
              s.updates, s.gdi, s.user, s.handles, s.windows, s.workingSetKb);
  std::fflush(stdout);
  return s;
}

bool Flat(const Sample& a, const Sample& b) {
  std::printf("soak win32: growth from update %d to %d: GDI %+ld, USER %+ld, handles %+ld, "
              "windows %+ld (allowed 0 each), working set %+ld kB (allowed %ld)\n",
              a.updates, b.updates, b.gdi - a.gdi, b.user - a.user, b.handles - a.handles,
              b.windows - a.windows, b.workingSetKb - a.workingSetKb, kWorkingSetAllowanceKb);
  if (b.gdi == 0 && b.user == 0) {
    std::printf("soak win32: GetGuiResources answers 0 here (Wine does not count objects)\n");
  }
  return b.gdi <= a.gdi && b.user <= a.user && b.handles <= a.handles && b.windows <= a.windows &&
         b.workingSetKb - a.workingSetKb <= kWorkingSetAllowanceKb;
}

int Soak(int port, int updates, int every) {
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor(kUpgradeIdentity, settings));
  FormWindow& form = rig.Form("TForm5");
  ShowWindow(form.Handle(), SW_SHOWNA);
  rig.GetFlow().protocol.SelectedPort = static_cast<std::int16_t>(port);
  std::vector<Sample> samples;
  for (int n = 1; n <= updates; ++n) {
    Click(form, "Button1");
    const std::string outcome = Panel(form, 1);
    if (outcome != "Program OK") {
      std::fprintf(stderr, "soak win32: update %d ended with \"%s\"\n", n, outcome.c_str());
      return 1;
    }
    if (n == 1 || n % every == 0 || n == updates) samples.push_back(Measure(n));
  }
  if (!rig.boxes.empty()) {
    std::fprintf(stderr, "soak win32: a message box: %s\n", rig.boxes.front().text.c_str());
    return 1;
  }
  // The first updates create the window's lazily made objects (fonts, brushes).
  const Sample& base = samples.size() > 2 ? samples[1] : samples.front();
  return Flat(base, samples.back()) ? 0 : 1;
}

}  // namespace
}  // namespace orvanel::win32::test

int main(int argc, char** argv) {
  const char* com = std::getenv("ORVANEL_SOAK_COM");
  const int updates = argc > 1 ? std::atoi(argv[1]) : 100;
  const int every = argc > 2 ? std::atoi(argv[2]) : 10;
  if (com == nullptr || std::strncmp(com, "COM", 3) != 0 || updates < 2 || every < 1) {
    std::fprintf(stderr, "usage: ORVANEL_SOAK_COM=COMn win32ui_soak.exe [UPDATES >= 2 [EVERY]]\n");
    return 64;
  }
  return orvanel::win32::test::Soak(std::atoi(com + 3) - 1, updates, every);
}
