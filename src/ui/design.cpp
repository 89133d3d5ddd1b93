#include "ui/design.h"

#include <QLayout>
#include <QVariant>
#include <cstdlib>

namespace orvanel {

void InstallFontSubstitutes() {
  const QStringList sans = {"Liberation Sans", "DejaVu Sans", "Arial"};
  QFont::insertSubstitutions("MS Sans Serif", sans);
  QFont::insertSubstitutions("Tahoma", sans);
  QFont::insertSubstitutions("Times", {"Liberation Serif", "DejaVu Serif", "Times New Roman"});
  QFont::insertSubstitutions("Courier", {"Liberation Mono", "DejaVu Sans Mono", "Courier New"});
}

namespace {

void ApplyFontHeight(QWidget* widget) {
  const QVariant height = widget->property("fontHeight");
  if (!height.isValid()) return;
  QFont font = widget->font();
  font.setPixelSize(std::abs(height.toInt()));
  widget->setFont(font);
}

Qt::WindowFlags FlagsFor(const QString& border) {
  const Qt::WindowFlags frame = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (border == "single") return Qt::Window | frame | Qt::WindowMinimizeButtonHint;
  if (border == "singleMax") {
    return Qt::Window | frame | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
  }
  if (border == "dialog") return Qt::Dialog | frame;
  return Qt::Window;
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
}

void SetLabelFont(QWidget* widget, int pixelHeight, bool bold, bool italic) {
  QFont font = widget->font();
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  font.setItalic(italic);
  widget->setFont(font);
}

}  // namespace orvanel
