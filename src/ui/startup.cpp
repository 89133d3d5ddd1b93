#include "ui/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "shell/build_stamp.h"
#include "shell/instance_guard.h"
#include "shell/titles.h"
#include "ui/text.h"

namespace orvanel {
namespace {

void ShowTopMostBox(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
}

void ShowErrorBox(const std::string& message) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                  ToQString(message), QMessageBox::Ok);
  box.exec();
}

int RunMessageLoop(AppContext&) { return QApplication::exec(); }

void Report(const StartupHooks& hooks, const std::string& message) {
  if (hooks.errorBox) {
    hooks.errorBox(message);
  } else {
    ShowErrorBox(message);
  }
}

}  // namespace

std::string SecondCopyCaption(const AppSetup& setup) {
  const GeneratedImageSet& set = setup.imageSet ? *setup.imageSet : BuiltInImageSet();
  const char* identity = set.buildIdentity;
  if (setup.identity) identity = *setup.identity ? (*setup.identity)->c_str() : nullptr;
  return LongTitle(IdentityText(identity), BuildDate());
}

int StartUp(AppSetup setup, const StartupHooks& hooks) {
  InstanceGuard guard = InstanceGuard::Acquire(kInstanceGuardName, hooks.guardDirectory);
  if (guard.State() == GuardState::AlreadyRunning) {
    QGuiApplication::setApplicationDisplayName(QString());
    const std::string caption = SecondCopyCaption(setup);
    if (hooks.messageBox) {
      hooks.messageBox("Already in progress", caption);
    } else {
      ShowTopMostBox("Already in progress", caption);
    }
    return 0;
  }
  try {
    AppContext app(std::move(setup));
    app.CreateForms();
    if (!app.StartupError().empty()) {
      Report(hooks, app.StartupError());
      return 0;
    }
    app.FrontWindow()->show();
    if (hooks.runLoop) {
      hooks.runLoop(app);
    } else {
      RunMessageLoop(app);
    }
  } catch (const std::exception& error) {
    Report(hooks, error.what());
  } catch (...) {
    Report(hooks, std::string());
  }
  return 0;
}

}  // namespace orvanel
