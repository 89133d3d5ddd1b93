#include "win32ui/win32_host.h"

#include "win32ui/form_window.h"

namespace orvanel::win32 {

// Keyboard navigation (Tab, mnemonics) as in dialogs, in every form.
void Win32Host::Deliver(MSG& message) {
  HWND active = GetActiveWindow();
  if (active != nullptr && FormOf(active) != nullptr && IsDialogMessageA(active, &message)) return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

void Win32Host::ProcessEvents() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_ = true;
      break;
    }
    Deliver(message);
  }
}

void Win32Host::MessageBox(const std::string& text, const std::string& caption, BoxStyle style) {
  if (box_) {
    box_(text, caption, style);
    return;
  }
  if (style == BoxStyle::TopMost) {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_TOPMOST);
  } else {
    MessageBoxA(owner_, text.c_str(), caption.c_str(), MB_OK);
  }
}

// Asked for from inside a handler: the loop looks at the flag as soon as
// that handler (and the run around it, if any) has returned.
void Win32Host::Quit() { quit_ = true; }

void Win32Host::RunLoop() {
  MSG message;
  while (!quit_) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) break;
    Deliver(message);
  }
}

}  // namespace orvanel::win32
