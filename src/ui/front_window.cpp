#include "ui/front_window.h"

#include <QCoreApplication>
#include <QWidget>

#include "ui/app_context.h"
#include "ui/text.h"

namespace orvanel {

void SetFrontCaption(AppContext& app, QWidget* window, const std::string& caption) {
  window->setWindowTitle(ToQString(caption));
  window->setToolTip(ToQString(caption));
  app.ApplicationTitle = app.IdentityText();
  // The task-bar text; the display name would be appended to every title.
  QCoreApplication::setApplicationName(ToQString(app.IdentityText()));
}

void ShowModeless(QWidget* dialog) {
  if (dialog == nullptr) return;
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void CloseFrontWindow(AppContext& app) {
  app.FrontWindowClosing();  // the run stops before its port goes away
  Protocol& protocol = app.protocol;
  if (protocol.SelectedPort == protocol.OpenedPort) app.ports.PortClose(protocol.SelectedPort);
  app.WritePortSetting(protocol.SelectedPort);
}

}  // namespace orvanel
