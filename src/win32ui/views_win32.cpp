/*
 * Carries out the flow's view calls on real Win32 controls. Standard controls are driven by window
 * messages, while changes to a label's look are written into its ControlState and then applied by
 * the form, because that window paints itself from the state. Focus requests share FocusControl,
 * which puts them off while the form is hidden or inactive.
 */
#include "win32ui/views_win32.h"

#include <commctrl.h>

#include <sstream>

namespace orvanel::win32 {

namespace {

// Focusing a control activates its window: a hidden or inactive window only
// notes the control, and gives it the focus when it is next activated.
void FocusControl(FormWindow& form, HWND control) {
  if (IsWindowVisible(control) && GetActiveWindow() == form.Handle()) {
    ::SetFocus(control);
    return;
  }
  form.RememberFocus(control);
}

}  // namespace

std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(hwnd, text.data(), length + 1);
  // A failed or empty read returns 0, which leaves an empty string.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

void Win32Label::SetText(const std::string& text) { SetWindowTextA(state_.hwnd, text.c_str()); }

std::string Win32Label::Text() const { return WindowText(state_.hwnd); }

void Win32Label::SetFont(int pixelHeight, bool bold, bool italic) {
  state_.look.font.height = pixelHeight;
  state_.look.font.bold = bold;
  state_.look.font.italic = italic;
  // The state holds only the wanted height and style; the form makes the actual font from them.
  form_.ApplyFont(state_);
}

void Win32Label::SetTextColour(Colour colour) {
  state_.look.textColour = colour;
  form_.Restyle(state_, false);
}

void Win32Label::SetBackColour(Colour colour) {
  state_.look.backColour = colour;
  // Without this the painter would go on using the colour behind the control. No method of this
  // class turns it off again.
  state_.look.opaque = true;
  form_.Restyle(state_, false);
  // The buttons on a panel sit on its colour.
  for (HWND child = GetWindow(state_.hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    InvalidateRect(child, nullptr, TRUE);
  }
}

void Win32Label::SetAlignment(TextAlign align) {
  // Any alignment other than Centre becomes Left.
  state_.look.halign = align == TextAlign::Centre ? forms::HAlign::Centre : forms::HAlign::Left;
  form_.Restyle(state_, false);
}

void Win32Label::Repaint() { form_.Restyle(state_, true); }

void Win32Button::SetText(const std::string& text) { SetWindowTextA(state_.hwnd, text.c_str()); }

void Win32Button::SetEnabled(bool enabled) { EnableWindow(state_.hwnd, enabled ? TRUE : FALSE); }

void Win32Button::SetFocus() {
  // A disabled window cannot take keyboard input, so the request is dropped and not remembered.
  if (IsWindowEnabled(state_.hwnd)) FocusControl(form_, state_.hwnd);
}

Win32MenuItem::Win32MenuItem(FormWindow& form, const char* name)
    : form_(form), command_(form.MenuCommand(name)) {}

void Win32MenuItem::SetText(const std::string& text) {
  // The command id is passed twice: first to find the item, then as its new id, so clicks keep
  // reaching the same handler.
  ModifyMenuA(form_.Menu(), command_, MF_BYCOMMAND | MF_STRING, command_, text.c_str());
  // Windows does not redraw a menu bar by itself after its items change.
  DrawMenuBar(form_.Handle());
}

void Win32MenuItem::SetEnabled(bool enabled) {
  EnableMenuItem(form_.Menu(), command_, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(form_.Handle());
}

void Win32TextBox::SetText(const std::string& text) {
  std::string crlf;
  // Room for about one line break per 40 characters. This is only a guess to save reallocations;
  // the string grows if there are more.
  crlf.reserve(text.size() + text.size() / 40);
  for (char c : text) {
    // Edit controls break lines at \r\n, so "a\nb" is sent as "a\r\nb". The text is expected to
    // use a bare \n.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  SetWindowTextA(state_.hwnd, crlf.c_str());
}

void Win32TextBox::SetFocus() { FocusControl(form_, state_.hwnd); }

void Win32Combo::Clear() { SendMessageA(state_.hwnd, CB_RESETCONTENT, 0, 0); }

void Win32Combo::Add(const std::string& item) {
  SendMessageA(state_.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

// Gives CB_ERR, which is -1, when nothing is selected.
int Win32Combo::CurrentIndex() const {
  return static_cast<int>(SendMessageA(state_.hwnd, CB_GETCURSEL, 0, 0));
}

// An index of -1 clears the selection.
void Win32Combo::SetCurrentIndex(int index) {
  SendMessageA(state_.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Win32List::Clear() { SendMessageA(state_.hwnd, LB_RESETCONTENT, 0, 0); }

void Win32List::Add(const std::string& line) {
  SendMessageA(state_.hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void Win32ProgressBar::SetPosition(int position) {
  SendMessageA(state_.hwnd, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void Win32ProgressBar::SetMax(int max) {
  // TRUE asks for the lower limit. It is read back because PBM_SETRANGE32 sets both ends and only
  // the upper one should change.
  const int min = static_cast<int>(SendMessageA(state_.hwnd, PBM_GETRANGE, TRUE, 0));
  SendMessageA(state_.hwnd, PBM_SETRANGE32, static_cast<WPARAM>(min), max);
}

void Win32ProgressBar::SetSmooth(bool smooth) {
  LONG_PTR style = GetWindowLongPtrA(state_.hwnd, GWL_STYLE);
  style = smooth ? (style | PBS_SMOOTH) : (style & ~static_cast<LONG_PTR>(PBS_SMOOTH));
  SetWindowLongPtrA(state_.hwnd, GWL_STYLE, style);
  // Changing the style bits draws nothing by itself, so the bar is repainted here.
  InvalidateRect(state_.hwnd, nullptr, TRUE);
}

// With visual styles the state colours the bar (red after a stop, yellow
// while paused). Without them, and under Wine, which keeps no state, the bar
// colour says the same.
void Win32ProgressBar::SetState(BarState state) {
  // Kept here because State() answers from this field and not from the control.
  shown_ = state;
  WPARAM value = PBST_NORMAL;
  // CLR_DEFAULT gives the bar its normal colour back after a pause or an error.
  COLORREF colour = CLR_DEFAULT;
  if (state == BarState::Paused) {
    value = PBST_PAUSED;
    colour = RGB(0xE0, 0xC0, 0x00);
  }
  if (state == BarState::Error) {
    value = PBST_ERROR;
    colour = RGB(0xE0, 0x00, 0x00);
  }
  SendMessageA(state_.hwnd, PBM_SETSTATE, value, 0);
  SendMessageA(state_.hwnd, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(colour));
}

void Win32StatusBar::SetPanelText(int panel, const std::string& text) {
  const int parts = static_cast<int>(SendMessageA(hwnd_, SB_GETPARTS, 0, 0));
  if (panel < 0 || panel >= parts) return;  // as the design: a panel past the last is ignored
  SendMessageA(hwnd_, SB_SETTEXTA, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text.c_str()));
}

void Win32Window::SetCaption(const std::string& caption) {
  SetWindowTextA(form_.Handle(), caption.c_str());
}

void Win32Window::SetFocus() { FocusControl(form_, form_.Handle()); }

WindowPosition Win32Window::Position() const {
  RECT rect{};
  GetWindowRect(form_.Handle(), &rect);
  // Screen coordinates of the outer frame's top left corner, not of the client area.
  return WindowPosition{rect.left, rect.top};
}

void Win32Window::MoveTo(WindowPosition position) { form_.MoveTo(position.left, position.top); }

}  // namespace orvanel::win32
