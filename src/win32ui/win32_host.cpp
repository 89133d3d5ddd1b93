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
  // Without an owner, a task-modal box disables every window of the thread:
  // no second box from a dialog that stayed live, not even during a run.
  const UINT top = style == BoxStyle::TopMost ? MB_TOPMOST : 0;
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_TASKMODAL | top);
}

std::string Win32Host::ErrorCaption() const {
  if (!title_.empty()) return title_;
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name(path, length < MAX_PATH ? length : 0);
  name = name.substr(name.find_last_of("\\/") + 1);
  return name.substr(0, name.rfind('.'));
}

void Win32Host::ShowError(const std::string& message) {
  if (box_) {
    box_(message, ErrorCaption(), BoxStyle::Plain);
    return;
  }
  MessageBoxA(nullptr, message.c_str(), ErrorCaption().c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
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
