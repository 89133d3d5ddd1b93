// The program's hidden owner window, as the described framework keeps one: it
// carries the application title, which the taskbar button shows, and owns the
// front window, so that the forms themselves get no button of their own.
#pragma once
#include <string>

#include "win32ui/win32.h"

namespace orvanel::win32 {

class ApplicationWindow {
 public:
  ApplicationWindow();
  ~ApplicationWindow();
  ApplicationWindow(const ApplicationWindow&) = delete;
  ApplicationWindow& operator=(const ApplicationWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  void SetTitle(const std::string& title);
  // The window the taskbar button's close and activation go to.
  void SetFront(HWND front) { front_ = front; }
  // Puts the button on the taskbar: the window is shown, but has no size.
  void ShowButton();

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  HWND front_ = nullptr;
};

// True for the owner window of the program's forms.
bool IsApplicationWindow(HWND window);

}  // namespace orvanel::win32
