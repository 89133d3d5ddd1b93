#include "ui/qt_host.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/text.h"

namespace orvanel {

void QtHost::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

namespace {
QString& StoredTitle() {
  static QString title;
  return title;
}
}  // namespace

// Kept apart from Qt's display name, which Qt appends to every window title
// on Linux: the captions must stay exactly as designed. The desktop file
// names the program for the task bar.
void QtHost::SetApplicationTitle(const std::string& title) {
  StoredTitle() = ToQString(title);
  QGuiApplication::setDesktopFileName(QStringLiteral("orvanel"));
}

QString ApplicationTitle() { return StoredTitle(); }

void QtHost::MessageBox(const std::string& text, const std::string& caption, BoxStyle style) {
  const auto& hook = style == BoxStyle::TopMost ? topMostBox : plainBox;
  if (hook) {
    hook(text, caption);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Ok);
  if (style == BoxStyle::TopMost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
}

void QtHost::Quit() { QCoreApplication::quit(); }

}  // namespace orvanel
