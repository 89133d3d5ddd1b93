/*
 * Creates a top-level window of no size and passes the activation and close requests it receives
 * on to the forms. Proc finds the object through the window's user data and calls Handle, which
 * works with hwnd_ and front_. The constructor sets up that link and the destructor cuts it before
 * the window goes.
 */
#include "win32ui/application_window.h"

#include <cstring>

namespace orvanel::win32 {

namespace {

constexpr const char* kApplicationClass = "OrvanelApplication";
// Activation is handed on once the activating message has returned.
constexpr UINT kActivateFront = WM_APP + 1;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

void RegisterApplicationClass() {
  static bool registered = false;  // window classes are per process by nature
  if (registered) return;
  registered = true;
  WNDCLASSEXA cls{};
  cls.cbSize = sizeof cls;
  // Serves the messages sent during CreateWindowExA, when no object is attached to the window yet.
  cls.lpfnWndProc = DefWindowProcA;
  cls.hInstance = Instance();
  cls.hIcon = LoadIconA(Instance(), "MAINICON");
  cls.lpszClassName = kApplicationClass;
  RegisterClassExA(&cls);
}

}  // namespace

ApplicationWindow::ApplicationWindow() {
  RegisterApplicationClass();
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  hwnd_ = CreateWindowExA(0, kApplicationClass, "", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS |
                          WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0, nullptr, nullptr, Instance(), nullptr);
  // The pointer is stored before the procedure is swapped, so Proc finds its object from the first
  // message on.
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ApplicationWindow::Proc));
}

ApplicationWindow::~ApplicationWindow() {
  if (hwnd_ == nullptr) return;
  // DestroyWindow sends further messages; with the pointer cleared, Proc gives them to
  // DefWindowProcA and not to an object being destroyed.
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void ApplicationWindow::SetTitle(const std::string& title) { SetWindowTextA(hwnd_, title.c_str()); }

void ApplicationWindow::ShowButton() {
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT ApplicationWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      // The taskbar button activates this window; the user means the forms.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd_)) PostMessageA(hwnd_, kActivateFront, 0, 0);
      return 0;
    case kActivateFront: {
      // Returns hwnd_ itself when no owned window was active last; front_ is then the target. An
      // open dialog that was last active is preferred to the front window.
      HWND popup = GetLastActivePopup(hwnd_);
      if (popup == hwnd_) popup = front_;
      if (popup != nullptr && IsWindowVisible(popup)) SetActiveWindow(popup);
      return 0;
    }
    case WM_CLOSE:  // the taskbar button's Close
      // The request is posted to the front window, whose own handling decides. Returning 0 keeps
      // DefWindowProcA from destroying this window.
      if (front_ != nullptr) PostMessageA(front_, WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK ApplicationWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* window = reinterpret_cast<ApplicationWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (window == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  return window->Handle(message, wParam, lParam);
}

bool IsApplicationWindow(HWND window) {
  // Room for the 18 characters of kApplicationClass and the terminator; a longer name is cut at 31
  // characters and cannot match.
  char className[32] = {};
  return window != nullptr && GetClassNameA(window, className, sizeof className) != 0 &&
         std::strcmp(className, kApplicationClass) == 0;
}

}  // namespace orvanel::win32
