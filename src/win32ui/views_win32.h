// The flow's control views over the controls of a FormWindow, found by
// their designer names.
#pragma once
#include <string>

#include "front/views.h"
#include "win32ui/form_window.h"

namespace orvanel::win32 {

// Show, hide and width: every control view starts from this.
template <typename Interface>
class ControlBase : public Interface {
 public:
  // The name must exist in the form: the result of State is dereferenced without a test. Both
  // references stay in use, so the form and its control states have to outlive the view.
  ControlBase(FormWindow& form, const char* name) : form_(form), state_(*form.State(name)) {}
  void SetVisible(bool visible) override {
    // SW_SHOWNA shows the control without activating it, so the focus stays where it is.
    ShowWindow(state_.hwnd, visible ? SW_SHOWNA : SW_HIDE);
  }
  // The width comes from the stored design value and not from the window, so it matches what
  // SetWidth takes whatever size the control has on screen.
  int Width() const override { return state_.designWidth; }
  void SetWidth(int width) override { form_.SetDesignWidth(state_, width); }
  HWND Handle() const { return state_.hwnd; }

 protected:
  FormWindow& form_;
  ControlState& state_;
};

// For controls that need nothing beyond showing, hiding and width, such as the images.
class Win32Control : public ControlBase<ControlView> {
 public:
  using ControlBase::ControlBase;
};

// Labels, panels and group boxes.
class Win32Label : public ControlBase<LabelView> {
 public:
  using ControlBase::ControlBase;
  void SetText(const std::string& text) override;
  std::string Text() const override;
  void SetFont(int pixelHeight, bool bold, bool italic) override;
  void SetTextColour(Colour colour) override;
  void SetBackColour(Colour colour) override;
  void SetAlignment(TextAlign align) override;
  void Repaint() override;
};

// Push buttons and check boxes.
class Win32Button : public ControlBase<ButtonView> {
 public:
  using ControlBase::ControlBase;
  void SetText(const std::string& text) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override;
};

// An item of the form's menu bar.
class Win32MenuItem : public ButtonView {
 public:
  // Looks the command id up once. A menu item has no window of its own, so this view does not
  // start from ControlBase and works through the form's menu instead.
  Win32MenuItem(FormWindow& form, const char* name);
  void SetVisible(bool) override {}  // the menu bar has one item, always shown
  // A menu item has no width to report or set, so this pair does nothing useful by intent of the
  // interface alone.
  int Width() const override { return 0; }
  void SetWidth(int) override {}
  void SetText(const std::string& text) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override {}

 private:
  FormWindow& form_;
  UINT command_;
};

// Takes text in one direction only; what the control holds is not read back through this view.
class Win32TextBox : public ControlBase<TextBoxView> {
 public:
  using ControlBase::ControlBase;
  void SetText(const std::string& text) override;
  void SetFocus() override;
};

class Win32Combo : public ControlBase<ComboView> {
 public:
  using ControlBase::ControlBase;
  void Clear() override;
  void Add(const std::string& item) override;
  int CurrentIndex() const override;
  void SetCurrentIndex(int index) override;
};

class Win32List : public ControlBase<ListView> {
 public:
  using ControlBase::ControlBase;
  void Clear() override;
  void Add(const std::string& line) override;
};

class Win32ProgressBar : public ControlBase<ProgressBarView> {
 public:
  using ControlBase::ControlBase;
  void SetPosition(int position) override;
  void SetMax(int max) override;
  void SetSmooth(bool smooth) override;
  void SetState(BarState state) override;
  BarState State() const { return shown_; }

 private:
  // What SetState was last given. It starts at Normal, the state a new progress bar is in.
  BarState shown_ = BarState::Normal;
};

// Keeps the bare window handle, as it needs neither the look nor the design width that a
// ControlState holds.
class Win32StatusBar : public StatusBar {
 public:
  Win32StatusBar(FormWindow& form, const char* name) : hwnd_(form.Control(name)) {}
  void SetPanelText(int panel, const std::string& text) override;
  // Paints what is waiting to be redrawn at once. Otherwise new panel text would appear only when
  // the message loop next runs, which is late during long work.
  void Repaint() override { UpdateWindow(hwnd_); }

 private:
  HWND hwnd_;
};

class Win32Window : public WindowView {
 public:
  explicit Win32Window(FormWindow& form) : form_(form) {}
  void SetCaption(const std::string& caption) override;
  // Only stored, for Hint to return; no window is changed.
  void SetHint(const std::string& hint) override { hint_ = hint; }
  void Show() override { form_.Show(); }
  // WM_CLOSE is what the window's own close button leads to, so closing from code and by the user
  // take the same path. SendMessage returns only after the message has been handled.
  void Close() override { SendMessageA(form_.Handle(), WM_CLOSE, 0, 0); }
  WindowPosition Position() const override;
  void MoveTo(WindowPosition position) override;
  void SetToolBorder() override { form_.SetToolBorder(); }
  void SetFocus() override;
  const std::string& Hint() const { return hint_; }

 private:
  // A reference, so the form must outlive this view.
  FormWindow& form_;
  std::string hint_;
};

// The text of a window, 8-bit.
std::string WindowText(HWND hwnd);

}  // namespace orvanel::win32
