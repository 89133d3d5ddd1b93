// The application object of the Win32 front end: the event pump the
// protocol calls in every wait, the message loop, message boxes and quit.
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
  void MessageBox(const std::string& text, const std::string& caption, BoxStyle style) override;
  void Quit() override;

  const std::string& ApplicationTitle() const { return title_; }
  bool QuitRequested() const { return quit_; }
  // The owner of plain boxes (the front window).
  void SetBoxOwner(HWND owner) { owner_ = owner; }
  // The message loop: returns once Quit was asked for.
  void RunLoop();

 private:
  static void Deliver(MSG& message);

  MessageBoxFn box_;
  std::string title_;
  HWND owner_ = nullptr;
  bool quit_ = false;
};

}  // namespace orvanel::win32
