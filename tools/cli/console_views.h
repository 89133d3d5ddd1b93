// The views of the flow's forms on a console. The console shows what the
// presenter reports, the progress bars and the status panels; the forms'
// own looks (captions, fonts, pictures, buttons, dialogs) draw nothing.
#pragma once
#include <string>

#include "console_presenter.h"
#include "front/views.h"

namespace orvanel::cli {

struct NullControl : ControlView {
  void SetVisible(bool) override {}
  int Width() const override { return 0; }
  void SetWidth(int) override {}
};

struct NullLabel : LabelView {
  void SetVisible(bool) override {}
  int Width() const override { return 0; }
  void SetWidth(int) override {}
  void SetText(const std::string& t) override { text = t; }
  std::string Text() const override { return text; }
  void SetFont(int, bool, bool) override {}
  void SetTextColour(Colour) override {}
  void SetBackColour(Colour) override {}
  void SetAlignment(TextAlign) override {}
  void Repaint() override {}
  std::string text;
};

// The Loader's message line: a text the window writes by itself is shown,
// except the prompt to press the window's button.
class ConsoleMessageLine : public NullLabel {
 public:
  explicit ConsoleMessageLine(ConsolePresenter& presenter) : presenter_(presenter) {}
  void SetText(const std::string& t) override;

 private:
  ConsolePresenter& presenter_;
};

struct NullButton : ButtonView {
  void SetVisible(bool) override {}
  int Width() const override { return 0; }
  void SetWidth(int) override {}
  void SetText(const std::string&) override {}
  void SetEnabled(bool) override {}
  void SetFocus() override {}
};

struct NullTextBox : TextBoxView {
  void SetVisible(bool) override {}
  int Width() const override { return 0; }
  void SetWidth(int) override {}
  void SetText(const std::string&) override {}
  void SetFocus() override {}
};

struct NullCombo : ComboView {
  void SetVisible(bool) override {}
  int Width() const override { return 0; }
  void SetWidth(int) override {}
  void Clear() override {}
  void Add(const std::string&) override {}
  int CurrentIndex() const override { return -1; }
  void SetCurrentIndex(int) override {}
};

struct NullList : ListView {
  void SetVisible(bool) override {}
  int Width() const override { return 0; }
  void SetWidth(int) override {}
  void Clear() override {}
  void Add(const std::string&) override {}
};

struct NullWindow : WindowView {
  void SetCaption(const std::string&) override {}
  void SetHint(const std::string&) override {}
  void Show() override {}
  void Close() override {}
  WindowPosition Position() const override { return {}; }
  void MoveTo(WindowPosition) override {}
  void SetToolBorder() override {}
  void SetFocus() override {}
};

// A console progress bar as a form's bar. Muted while the forms are created:
// the console reports the bars from the start button on.
class ConsoleBarView : public ProgressBarView {
 public:
  explicit ConsoleBarView(ConsoleProgressBar& bar) : bar_(bar) {}
  void SetPosition(int position) override;
  void SetMax(int max) override;
  void SetSmooth(bool smooth) override;
  void SetState(BarState state) override;
  void SetVisible(bool) override {}
  int Width() const override { return 0; }
  void SetWidth(int) override {}

  bool muted = false;

 private:
  ConsoleProgressBar& bar_;
};

}  // namespace orvanel::cli
