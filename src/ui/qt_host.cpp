#include "ui/qt_host.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/text.h"

namespace orvanel {

void QtHost::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The name desktops show for the application; the application name stays the
// program's, the fallback of boxes shown before a title is set. Desktops on
// Linux append the display name to window titles, as their own programs do.
void QtHost::SetApplicationTitle(const std::string& title) {
  QGuiApplication::setApplicationDisplayName(ToQString(title));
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
