// The flow's views over Qt widgets: each adapter forwards to one widget.
#pragma once
#include <string>

#include "front/views.h"

// Forward declarations suffice for stored pointers and keep the Qt widget headers out of every
// file that includes this one. The source file includes the full types to call and cast them.
class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace orvanel {

// The adapter for a widget of which the flow needs only visibility and width.
class QtControlView : public ControlView {
 public:
  explicit QtControlView(QWidget* widget) : widget_(widget) {}
  void SetVisible(bool visible) override;
  int Width() const override;
  void SetWidth(int width) override;

 private:
  // Borrowed, not owned: no adapter here deletes its widget, so the form must keep it alive for as
  // long as the view is used.
  QWidget* widget_;
};

// A QLabel, a QGroupBox (its title) or a plain frame (background only).
class QtLabelView : public LabelView {
 public:
  explicit QtLabelView(QWidget* widget) : widget_(widget) {}
  void SetVisible(bool visible) override;
  int Width() const override;
  void SetWidth(int width) override;
  void SetText(const std::string& text) override;
  // Reads back from the widget itself, not from a stored copy, so it also reflects text set by
  // other code.
  std::string Text() const override;
  void SetFont(int pixelHeight, bool bold, bool italic) override;
  void SetTextColour(Colour colour) override;
  void SetBackColour(Colour colour) override;
  // Acts on a QLabel only; for the other kinds the call has no effect.
  void SetAlignment(TextAlign align) override;
  void Repaint() override;

 private:
  // Kept as the common base class because the accepted kinds share no closer one that covers them
  // all; the text methods ask for the real type on each call.
  QWidget* widget_;
};

// Works on the abstract button class, so push buttons, check boxes and radio buttons all fit.
class QtButtonView : public ButtonView {
 public:
  explicit QtButtonView(QAbstractButton* button) : button_(button) {}
  void SetVisible(bool visible) override;
  int Width() const override;
  void SetWidth(int width) override;
  void SetText(const std::string& text) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override;

 private:
  QAbstractButton* button_;
};

// A menu item.
class QtActionView : public ButtonView {
 public:
  explicit QtActionView(QAction* action) : action_(action) {}
  void SetVisible(bool visible) override;
  // A QAction is not a widget and has no size or focus of its own. Reporting 0 and ignoring
  // SetWidth and SetFocus lets the flow treat a menu item as any other button.
  int Width() const override { return 0; }
  void SetWidth(int) override {}
  void SetText(const std::string& text) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override {}

 private:
  QAction* action_;
};

class QtTextBoxView : public TextBoxView {
 public:
  explicit QtTextBoxView(QPlainTextEdit* edit) : edit_(edit) {}
  void SetVisible(bool visible) override;
  int Width() const override;
  void SetWidth(int width) override;
  void SetText(const std::string& text) override;
  void SetFocus() override;

 private:
  QPlainTextEdit* edit_;
};

// Indices count from 0 in the order of the Add calls. Clear makes earlier indices meaningless.
class QtComboView : public ComboView {
 public:
  explicit QtComboView(QComboBox* combo) : combo_(combo) {}
  void SetVisible(bool visible) override;
  int Width() const override;
  void SetWidth(int width) override;
  void Clear() override;
  void Add(const std::string& item) override;
  int CurrentIndex() const override;
  void SetCurrentIndex(int index) override;

 private:
  QComboBox* combo_;
};

// Each Add appends one row at the end; the interface offers no way to read rows or the selection
// back.
class QtListView : public ListView {
 public:
  explicit QtListView(QListWidget* list) : list_(list) {}
  void SetVisible(bool visible) override;
  int Width() const override;
  void SetWidth(int width) override;
  void Clear() override;
  void Add(const std::string& line) override;

 private:
  QListWidget* list_;
};

// The name of the dynamic property that keeps a window's hint.
inline constexpr const char* kHintProperty = "hint";

// Expects a top-level widget, since caption, position and border belong to a window. SetToolBorder
// is best called before Show, because changing the flags hides a visible window.
class QtWindowView : public WindowView {
 public:
  explicit QtWindowView(QWidget* window) : window_(window) {}
  void SetCaption(const std::string& caption) override;
  void SetHint(const std::string& hint) override;
  void Show() override;
  void Close() override;
  WindowPosition Position() const override;
  void MoveTo(WindowPosition position) override;
  void SetToolBorder() override;
  void SetFocus() override;

 private:
  QWidget* window_;
};

// Label looks shared by the views and the windows.
void SetLabelTextColour(QWidget* label, Colour text);
// The widget should already sit in its window: a system colour is looked up in that window's
// palette at the moment of the call and is not followed afterwards.
void SetBackground(QWidget* widget, Colour background);

}  // namespace orvanel
