#include "ui/qt_host.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/text.h"

namespace orvanel {

void QtHost::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtHost::SetApplicationTitle(const std::string& title) {
  // The task-bar text; the display name would be appended to every title.
  QCoreApplication::setApplicationName(ToQString(title));
  if (title.empty()) QGuiApplication::setApplicationDisplayName(QString());
}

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
