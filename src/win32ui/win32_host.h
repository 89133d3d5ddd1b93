// The application object of the Win32 front end: the event pump the
// protocol calls in every wait, the message loop, message boxes, the error
// display, the application title and quit.
#pragma once
#include <functional>
#include <string>

#include "front/views.h"
#include "win32ui/win32.h"

namespace orvanel::win32 {

using MessageBoxFn =
    std::function<void(const std::string& text, const std::string& caption, BoxStyle style)>;

class Win32Host : public FrontHost {
 public:
  // box: null shows real message boxes; tests record them instead.
  explicit Win32Host(MessageBoxFn box = nullptr) : box_(std::move(box)) {}

  // Handles every pending message and returns; never blocks.
  void ProcessEvents() override;
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  // Task-modal: every window of the program waits for the box.
  void MessageBox(const std::string& text, const std::string& caption, BoxStyle style) override;
  void Quit() override;

  const std::string& ApplicationTitle() const { return title_; }
  // The application title, or the program's name before one is set.
  std::string ErrorCaption() const;
  // The application's error display, task-modal like the other boxes.
  void ShowError(const std::string& message);
  bool QuitRequested() const { return quit_; }
  // The message loop: returns once Quit was asked for.
  void RunLoop();

 private:
  static void Deliver(MSG& message);

  MessageBoxFn box_;
  std::string title_;
  bool quit_ = false;
};

}  // namespace orvanel::win32
