// What the flow needs of a screen: small view interfaces, one per kind of
// control, and the host services of the toolkit. A front end (Qt, Win32, a
// test fake) implements these over its own widgets; the flow never sees a
// toolkit type. Texts are 8-bit; colours are the core's Colour values
// (0x00BBGGRR, or clBtnFace for the colour the forms are painted with).
#pragma once
#include <string>

#include "protocol/presenter.h"

namespace orvanel {

// Anything that can be shown or hidden and made narrower (the Upgrade
// window's progress bar gives room to the overall bar).
class ControlView {
 public:
  virtual ~ControlView() = default;
  virtual void SetVisible(bool visible) = 0;
  virtual int Width() const = 0;
  virtual void SetWidth(int width) = 0;
};

enum class TextAlign { Left, Centre };

// A label, a panel or a group box: a text with a look.
class LabelView : public ControlView {
 public:
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() const = 0;
  // pixelHeight: the character cell height in pixels.
  virtual void SetFont(int pixelHeight, bool bold, bool italic) = 0;
  virtual void SetTextColour(Colour colour) = 0;
  // Also makes the control opaque: the background is filled from now on.
  virtual void SetBackColour(Colour colour) = 0;
  virtual void SetAlignment(TextAlign align) = 0;
  // Paint now, not at the next idle moment (a long run shows it at once).
  virtual void Repaint() = 0;
};

// A button, a check box or a menu item.
class ButtonView : public ControlView {
 public:
  virtual void SetText(const std::string& text) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetFocus() = 0;
};

// A read-only multi-line text (the agreement).
class TextBoxView : public ControlView {
 public:
  virtual void SetText(const std::string& text) = 0;  // lines separated by '\n'
  virtual void SetFocus() = 0;
};

// A drop-down list; index -1 selects nothing.
class ComboView : public ControlView {
 public:
  virtual void Clear() = 0;
  virtual void Add(const std::string& item) = 0;
  virtual int CurrentIndex() const = 0;
  virtual void SetCurrentIndex(int index) = 0;
};

// A list box.
class ListView : public ControlView {
 public:
  virtual void Clear() = 0;
  virtual void Add(const std::string& line) = 0;
};

// A progress bar: max, position, smooth and state come from ProgressBar.
class ProgressBarView : public ProgressBar, public ControlView {};

// A status bar of text panels: StatusBar (panel text, repaint).
using StatusBarView = StatusBar;

struct WindowPosition {
  int left = 0;
  int top = 0;
};

// A top-level window or dialog.
class WindowView {
 public:
  virtual ~WindowView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // The hint is kept as data only: hints are switched off, no tooltip shows.
  virtual void SetHint(const std::string& hint) = 0;
  // Modeless, brought to the front. The toolkit then calls the window's
  // FormShow handler, if it has one (the OnShow event).
  virtual void Show() = 0;
  // As the close box does: the toolkit calls the window's FormClose handler.
  virtual void Close() = 0;
  virtual WindowPosition Position() const = 0;
  virtual void MoveTo(WindowPosition position) = 0;
  // The small tool-window border. Set once; setting it again changes nothing.
  virtual void SetToolBorder() = 0;
  // The keyboard focus to the window itself, where no control can take it:
  // Tab and the menu's Alt keys still work from there.
  virtual void SetFocus() = 0;
};

enum class BoxStyle {
  Plain,    // one OK button, no icon, owned by the application
  TopMost,  // the same, above every other window (no owner window)
};

// The toolkit's application object.
class FrontHost {
 public:
  virtual ~FrontHost() = default;
  // The event pump: handle pending events (repaints, clicks on Stop, a
  // close) and return. The protocol calls it in every 5 ms wait step, from
  // inside a click handler: it must not block and must not start a run.
  virtual void ProcessEvents() = 0;
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // A modal message box; returns when the user has pressed OK.
  virtual void MessageBox(const std::string& text, const std::string& caption,
                          BoxStyle style) = 0;
  // Leave the message loop once the running handler has returned.
  virtual void Quit() = 0;
};

}  // namespace orvanel
