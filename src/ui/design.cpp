#include "ui/design.h"

#include <QFontMetrics>
#include <QLayout>
#include <QVariant>
#include <algorithm>
#include <cstdlib>

#include "forms/form_design.h"

namespace orvanel {

void InstallFontSubstitutes() {
  const QStringList sans = {"Liberation Sans", "DejaVu Sans", "Arial"};
  QFont::insertSubstitutions("MS Sans Serif", sans);
  QFont::insertSubstitutions("Tahoma", sans);
  QFont::insertSubstitutions("Times", {"Liberation Serif", "DejaVu Serif", "Times New Roman"});
  QFont::insertSubstitutions("Courier", {"Liberation Mono", "DejaVu Sans Mono", "Courier New"});
}

namespace {

int CellHeight(QFont font, int pixelSize) {
  font.setPixelSize(pixelSize);
  const QFontMetrics metrics(font);
  return metrics.ascent() + metrics.descent();
}

void ApplyFontHeight(QWidget* widget) {
  const QVariant height = widget->property("fontHeight");
  if (!height.isValid()) return;
  QFont font = widget->font();
  SetFontHeight(font, height.toInt());
  widget->setFont(font);
}

Qt::WindowFlags FlagsFor(const QString& border) {
  const Qt::WindowFlags frame = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // The size is fixed: a maximise box could only mislead.
  if (border == "single" || border == "singleMax") {
    return Qt::Window | frame | Qt::WindowMinimizeButtonHint;
  }
  if (border == "dialog") return Qt::Dialog | frame;
  return Qt::Window;
}

// Qt starts a window on the first focusable widget it created, not on the
// designed first tab stop.
void FocusFirstTabStop(QWidget* form) {
  const forms::FormDesign* design = forms::FindForm(form->objectName().toUtf8().constData());
  if (design == nullptr) return;
  for (int i = 0; i < design->controlCount; ++i) {
    const forms::ControlDesign& control = design->controls[i];
    if (control.tabOrder != 0) continue;
    auto* widget = form->findChild<QWidget*>(QString::fromUtf8(control.name));
    if (widget != nullptr && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocus();
    }
    return;
  }
}

}  // namespace

void ApplyDesign(QWidget* form) {
  // Parents first, so a child's own height wins over the one it inherits.
  ApplyFontHeight(form);
  for (QWidget* child : form->findChildren<QWidget*>()) ApplyFontHeight(child);

  const QVariant border = form->property("borderStyle");
  if (border.isValid()) form->setWindowFlags(FlagsFor(border.toString()));
  const QVariant position = form->property("designPosition");
  if (position.isValid()) form->move(position.toPoint());
  const QString kind = border.toString();
  if (kind == "single" || kind == "singleMax" || kind == "dialog") {
    // A main window sizes itself around its fixed client area; a plain form is its design size.
    if (form->layout() != nullptr) form->adjustSize();
    form->setFixedSize(form->size());
  }
  FocusFirstTabStop(form);
}

// A negative height is the em size Qt calls the pixel size. A positive one is
// the whole cell, internal leading included: the largest pixel size whose
// ascent and descent fit in it, found from the font's own metrics.
void SetFontHeight(QFont& font, int height) {
  if (height <= 0) {
    font.setPixelSize(std::max(1, -height));
    return;
  }
  int size = std::max(1, height * height / std::max(1, CellHeight(font, height)));
  while (size > 1 && CellHeight(font, size) > height) --size;
  while (CellHeight(font, size + 1) <= height) ++size;
  font.setPixelSize(size);
}

void SetLabelFont(QWidget* widget, int height, bool bold, bool italic) {
  QFont font = widget->font();
  font.setBold(bold);
  font.setItalic(italic);
  SetFontHeight(font, height);
  widget->setFont(font);
}

}  // namespace orvanel
