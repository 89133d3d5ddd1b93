// A user's update with the real orvanel.exe, driven from outside it: the
// port is saved where the program's own setting lives, the program is
// started, its front window's button is clicked with the mouse through the
// system's input queue, and the window is watched until the run has ended
// and the program is closed from its system menu. scripts/silicon-wine
// runs it against the simulated chip.
//
//   win32ui_click.exe PROGRAM COMn BUTTON_TEXT SUCCESS_TEXT [SECONDS [ARGUMENTS...]]
// Exit 0 when a text of the window reads SUCCESS_TEXT once the run is over.
// ARGUMENTS go to the program as given, in UTF-16, whatever the code page.
#include "win32ui/win32.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "images/generated_image_set.h"
#include "shell/command_line.h"
#include "shell/identity.h"
#include "shell/setting_number.h"
#include "shell/settings_store.h"
#include "shell/wide_text_win32.h"

namespace {

using Clock = std::chrono::steady_clock;

// Closes the handles of a started program; ends it only when it is still
// there after its window was asked to close.
class Program {
 public:
  bool Start(const std::string& path, const std::vector<std::string>& arguments) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::string command = "\"" + path + "\"";
    for (const std::string& argument : arguments) command += " \"" + argument + "\"";
    std::wstring wide = orvanel::WideFromUtf8(command);
    return CreateProcessW(orvanel::WideFromUtf8(path).c_str(), wide.data(), nullptr, nullptr, FALSE,
                          0, nullptr, nullptr, &startup, &info_) != FALSE;
  }
  DWORD Id() const { return info_.dwProcessId; }
  bool Exited(DWORD milliseconds) const {
    return WaitForSingleObject(info_.hProcess, milliseconds) == WAIT_OBJECT_0;
  }
  ~Program() {
    if (info_.hProcess == nullptr) return;
    if (!Exited(0)) TerminateProcess(info_.hProcess, 1);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }

 private:
  PROCESS_INFORMATION info_{};
};

// A window's text through WM_GETTEXT, which Windows carries across
// processes; a busy program gets two seconds to answer.
std::string TextOf(HWND window) {
  char text[512] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  return text;
}

bool IsButton(HWND window) {
  char name[16] = {};
  return GetClassNameA(window, name, sizeof name) > 0 && _stricmp(name, "Button") == 0;
}

struct Search {
  DWORD process = 0;
  const std::string* buttonText = nullptr;
  HWND window = nullptr;
  HWND button = nullptr;
};

BOOL CALLBACK FindButton(HWND child, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  if (!IsButton(child) || TextOf(child) != *search.buttonText) return TRUE;
  search.button = child;
  return FALSE;
}

BOOL CALLBACK FindWindowWithButton(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.process || !IsWindowVisible(window)) return TRUE;
  EnumChildWindows(window, FindButton, context);
  if (search.button == nullptr) return TRUE;
  search.window = window;
  return FALSE;
}

BOOL CALLBACK CollectText(HWND child, LPARAM context) {
  if (!IsWindowVisible(child)) return TRUE;
  std::string text = TextOf(child);
  if (!text.empty()) reinterpret_cast<std::vector<std::string>*>(context)->push_back(text);
  return TRUE;
}

std::vector<std::string> Texts(HWND window) {
  std::vector<std::string> texts;
  EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

bool ButtonReady(HWND button) { return IsWindowVisible(button) && IsWindowEnabled(button); }

// Waits up to `seconds` for `done`, looking every 100 ms.
template <typename Done>
bool WaitFor(double seconds, Done done) {
  const auto end = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (Clock::now() < end) {
    if (done()) return true;
    Sleep(100);
  }
  return done();
}

// Moves the pointer onto the button's middle and presses the left button,
// as a hand on the mouse does; fails when another window covers that point.
bool ClickWithMouse(HWND window, HWND button) {
  SetForegroundWindow(window);
  RECT rect{};
  GetWindowRect(button, &rect);
  const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  if (WindowFromPoint(middle) != button) {
    std::fprintf(stderr, "click: another window covers the button\n");
    return false;
  }
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input[3] = {};
  for (INPUT& i : input) {
    i.type = INPUT_MOUSE;
    i.mi.dx = static_cast<LONG>((middle.x * 65535L + width / 2) / (width - 1));
    i.mi.dy = static_cast<LONG>((middle.y * 65535L + height / 2) / (height - 1));
    i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
  }
  input[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
  input[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
  input[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
  return SendInput(3, input, sizeof(INPUT)) == 3;
}

// The setting the program reads for its front window, written through the
// program's own store, as its port dialog leaves it.
void SavePort(int comNumber) {
  using namespace orvanel;
  const WindowVariant variant = SelectWindowVariant(BuiltInImageSet().buildIdentity);
  WriteSetting(kPortSettingName, FormatSettingNumber(static_cast<std::int16_t>(comNumber - 1)),
               VariantIndex(variant));
}

// A name outside the ANSI code page tells wide arguments from ANSI ones only
// when the code page really cannot hold it: the script checks this line.
void SayWhetherAnsiHolds(const std::vector<std::string>& arguments) {
  BOOL lost = FALSE;
  for (const std::string& argument : arguments) {
    const std::wstring wide = orvanel::WideFromUtf8(argument);
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        nullptr, 0, nullptr, &lost);
    if (lost) break;
  }
  std::printf("click: the ANSI code page %u %s the arguments\n", GetACP(),
              lost ? "cannot hold" : "holds");
}

int Run(const std::string& program, int comNumber, const std::string& buttonText,
        const std::string& successText, double seconds, const std::vector<std::string>& arguments) {
  SavePort(comNumber);
  SayWhetherAnsiHolds(arguments);
  Program orvanel;
  if (!orvanel.Start(program, arguments)) {
    std::fprintf(stderr, "click: %s did not start (error %lu)\n", program.c_str(), GetLastError());
    return 1;
  }
  Search search;
  search.process = orvanel.Id();
  search.buttonText = &buttonText;
  const bool shown = WaitFor(30, [&] {
    search.window = search.button = nullptr;
    EnumWindows(FindWindowWithButton, reinterpret_cast<LPARAM>(&search));
    return search.button != nullptr && ButtonReady(search.button);
  });
  if (!shown) {
    std::fprintf(stderr, "click: no window of the program with a \"%s\" button in 30 s\n",
                 buttonText.c_str());
    return 1;
  }
  std::printf("click: \"%s\" in \"%s\"\n", buttonText.c_str(), TextOf(search.window).c_str());
  const std::vector<std::string> before = Texts(search.window);
  const auto clicked = Clock::now();
  if (!ClickWithMouse(search.window, search.button)) return 1;
  std::printf("click: clicked\n");
  std::fflush(stdout);  // the script connects the device on this line
  // A run takes the button away or changes what the window says.
  const bool started = WaitFor(10, [&] {
    return !ButtonReady(search.button) || Texts(search.window) != before;
  });
  if (!started) {
    std::fprintf(stderr, "click: the click started no update: the window did not change in 10 s\n");
    return 1;
  }
  const bool ended = WaitFor(seconds, [&] { return ButtonReady(search.button); });
  const double took = std::chrono::duration<double>(Clock::now() - clicked).count();
  bool success = false;
  for (const std::string& text : Texts(search.window)) {
    std::printf("click: the window shows \"%s\"\n", text.c_str());
    success = success || text == successText;
  }
  if (!ended) {
    std::fprintf(stderr, "click: the run did not end in %.0f s\n", seconds);
    return 1;
  }
  std::printf("click: the run ended %.1f s after the click\n", took);
  PostMessageA(search.window, WM_SYSCOMMAND, SC_CLOSE, 0);
  if (!orvanel.Exited(20000)) {
    std::fprintf(stderr, "click: the program did not close in 20 s\n");
    return 1;
  }
  if (!success) std::fprintf(stderr, "click: no \"%s\" in the window\n", successText.c_str());
  return success ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a = orvanel::ProgramArguments(argc, argv);
  if (a.size() < 4 || a[1].rfind("COM", 0) != 0 || std::atoi(a[1].c_str() + 3) < 2) {
    std::fprintf(stderr, "usage: win32ui_click.exe PROGRAM COMn BUTTON_TEXT SUCCESS_TEXT"
                         " [SECONDS [ARGUMENTS...]]\n");
    return 64;
  }
  const double seconds = a.size() > 4 ? std::atof(a[4].c_str()) : 120;
  const std::vector<std::string> arguments(a.begin() + std::min<std::size_t>(a.size(), 5), a.end());
  return Run(a[0], std::atoi(a[1].c_str() + 3), a[2], a[3], seconds, arguments);
}
