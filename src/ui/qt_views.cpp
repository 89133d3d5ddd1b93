/*
 * Carries the flow's calls on abstract views over to Qt widgets, one call at a time, keeping no
 * state in the adapters besides the wrapped pointer. Text is converted by ToQString and
 * FromQString, colours by Resolve, and widths are set by SetWidgetWidth. QtLabelView finds out at
 * run time which kind of widget it holds, while the others know theirs by type. The pointers are
 * used without a null test, so an adapter needs a live widget for every call.
 */
#include "ui/qt_views.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>

#include "ui/colours.h"
#include "ui/design.h"
#include "ui/mnemonic_scope.h"
#include "ui/text.h"

namespace orvanel {

namespace {

// The height stays as it is. A widget managed by a layout gets its size from the layout again at
// the next pass.
void SetWidgetWidth(QWidget* widget, int width) { widget->resize(width, widget->height()); }

// A system colour is the form's, not the control's: a shaded label's own
// Window colour is the shade.
QColor Resolve(Colour colour, const QWidget* widget) {
  // For a top-level widget window() is the widget itself, so there its own palette decides.
  return ToQColor(colour, widget->window()->palette());
}

}  // namespace

// Only the Window role of the copied palette changes. The fill flag is needed because a child
// widget does not paint its background by default.
void SetBackground(QWidget* widget, Colour background) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Resolve(background, widget));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void SetLabelTextColour(QWidget* label, Colour text) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Resolve(text, label));
  label->setPalette(palette);
}

void QtControlView::SetVisible(bool visible) { widget_->setVisible(visible); }
int QtControlView::Width() const { return widget_->width(); }
void QtControlView::SetWidth(int width) { SetWidgetWidth(widget_, width); }

void QtLabelView::SetVisible(bool visible) { widget_->setVisible(visible); }
int QtLabelView::Width() const { return widget_->width(); }
void QtLabelView::SetWidth(int width) { SetWidgetWidth(widget_, width); }

void QtLabelView::SetText(const std::string& text) {
  // The widget kinds are tried in turn. A plain frame matches neither cast, so its text is dropped
  // here and Text returns an empty string for it.
  if (auto* label = qobject_cast<QLabel*>(widget_)) {
    label->setText(ToQString(text));
  } else if (auto* box = qobject_cast<QGroupBox*>(widget_)) {
    box->setTitle(ToQString(text));
  }
}

std::string QtLabelView::Text() const {
  if (auto* label = qobject_cast<QLabel*>(widget_)) return FromQString(label->text());
  if (auto* box = qobject_cast<QGroupBox*>(widget_)) return FromQString(box->title());
  return std::string();
}

void QtLabelView::SetFont(int pixelHeight, bool bold, bool italic) {
  SetLabelFont(widget_, pixelHeight, bold, italic);
}

void QtLabelView::SetTextColour(Colour colour) { SetLabelTextColour(widget_, colour); }
void QtLabelView::SetBackColour(Colour colour) { SetBackground(widget_, colour); }

void QtLabelView::SetAlignment(TextAlign align) {
  auto* label = qobject_cast<QLabel*>(widget_);
  // A group box or frame has no label alignment to change, so the request is ignored.
  if (label == nullptr) return;
  // The vertical placement is the form's: only the horizontal one changes.
  const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
  // A label at AlignLeft | AlignBottom that is asked for Centre becomes AlignHCenter |
  // AlignBottom. Every value other than Centre gives AlignLeft.
  label->setAlignment(vertical | (align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft));
}

// Paints immediately, which lets a text change appear during work that does not return to the
// event loop.
void QtLabelView::Repaint() { widget_->repaint(); }

void QtButtonView::SetVisible(bool visible) { button_->setVisible(visible); }
int QtButtonView::Width() const { return button_->width(); }
void QtButtonView::SetWidth(int width) { SetWidgetWidth(button_, width); }
void QtButtonView::SetText(const std::string& text) { button_->setText(ToQString(text)); }
void QtButtonView::SetEnabled(bool enabled) { button_->setEnabled(enabled); }
void QtButtonView::SetFocus() { button_->setFocus(); }

void QtActionView::SetVisible(bool visible) { action_->setVisible(visible); }
void QtActionView::SetText(const std::string& text) { action_->setText(ToQString(text)); }
void QtActionView::SetEnabled(bool enabled) { action_->setEnabled(enabled); }

void QtTextBoxView::SetVisible(bool visible) { edit_->setVisible(visible); }
int QtTextBoxView::Width() const { return edit_->width(); }
void QtTextBoxView::SetWidth(int width) { SetWidgetWidth(edit_, width); }
// Plain text, so characters that look like markup are shown as they are. The whole content is
// replaced and the undo history is cleared.
void QtTextBoxView::SetText(const std::string& text) { edit_->setPlainText(ToQString(text)); }
void QtTextBoxView::SetFocus() { edit_->setFocus(); }

void QtComboView::SetVisible(bool visible) { combo_->setVisible(visible); }
int QtComboView::Width() const { return combo_->width(); }
void QtComboView::SetWidth(int width) { SetWidgetWidth(combo_, width); }
void QtComboView::Clear() { combo_->clear(); }
void QtComboView::Add(const std::string& item) { combo_->addItem(ToQString(item)); }
// Gives -1 when nothing is selected, as in an empty list; passing -1 to SetCurrentIndex clears the
// selection.
int QtComboView::CurrentIndex() const { return combo_->currentIndex(); }
void QtComboView::SetCurrentIndex(int index) { combo_->setCurrentIndex(index); }

void QtListView::SetVisible(bool visible) { list_->setVisible(visible); }
int QtListView::Width() const { return list_->width(); }
void QtListView::SetWidth(int width) { SetWidgetWidth(list_, width); }
void QtListView::Clear() { list_->clear(); }
void QtListView::Add(const std::string& line) { list_->addItem(ToQString(line)); }

void QtWindowView::SetCaption(const std::string& caption) {
  window_->setWindowTitle(ToQString(caption));
}

void QtWindowView::SetHint(const std::string& hint) {
  // Hints are switched off: keep it, show no tooltip.
  window_->setProperty(kHintProperty, ToQString(hint));
}

// show() alone does nothing for a window that is already visible but covered. raise() puts it on
// top of the stack and activateWindow() asks for the keyboard.
void QtWindowView::Show() {
  window_->show();
  window_->raise();
  window_->activateWindow();
}

// Goes through Qt's close event, so handlers and event filters for closing run as they do when the
// user closes the window.
void QtWindowView::Close() { window_->close(); }

// x() and y() include the window frame, as move() does, so a position read here can be given back
// to MoveTo without a shift.
WindowPosition QtWindowView::Position() const {
  return WindowPosition{window_->x(), window_->y()};
}

void QtWindowView::MoveTo(WindowPosition position) { window_->move(position.left, position.top); }

void QtWindowView::SetFocus() { window_->setFocus(); }

void QtWindowView::SetToolBorder() {
  // Changing the flags re-creates the native window (and hides a shown one).
  if (window_->windowType() == Qt::Tool) return;
  // Replaces all the flags instead of adding one. Because of the test above, a second call leaves
  // a visible tool window alone; after the first, a window that was showing needs Show again.
  window_->setWindowFlags(Qt::Tool);
  // Comes after the flag change so that it acts on the window in its final form.
  KeepMnemonicsInside(window_);
}

}  // namespace orvanel
