/*
 * Assembles the steps of a program run and hands them to RunProgram. The run step builds the
 * AppContext, creates the forms, shows the front window and stays in the message loop; it returns
 * an error text if the forms fail and an empty string after a normal end.
 */
#include "ui/startup.h"

#include <QApplication>
#include <QMessageBox>

#include "front/startup_flow.h"
#include "shell/build_stamp.h"
#include "shell/titles.h"
#include "ui/text.h"

namespace orvanel {
namespace {

// Captioned with the application title, or the program's name before one is set.
void ShowErrorBox(const std::string& message) {
  QString caption = ApplicationTitle();
  if (caption.isEmpty()) caption = QCoreApplication::applicationName();
  QMessageBox box(QMessageBox::Critical, caption, ToQString(message), QMessageBox::Ok);
  box.exec();
}

int RunMessageLoop(AppContext&) { return QApplication::exec(); }

}  // namespace

std::string SecondCopyCaption(const FlowSetup& setup) {
  const GeneratedImageSet& set = setup.imageSet ? *setup.imageSet : BuiltInImageSet();
  const char* identity = set.buildIdentity;
  // Three cases: no override keeps the image set's identity, an override with a string replaces
  // it, and an override that holds nothing passes null on.
  if (setup.identity) identity = *setup.identity ? (*setup.identity)->c_str() : nullptr;
  return LongTitle(IdentityText(identity), BuildDate());
}

int StartUp(FlowSetup setup, const StartupHooks& hooks) {
  QtHost host;
  // An unset hook leaves this empty, and QtHost then shows its own box.
  host.topMostBox = hooks.messageBox;
  StartupSteps steps;
  steps.host = &host;
  steps.guardDirectory = hooks.guardDirectory;
  // Worked out now because the run step moves setup away.
  steps.secondCopyCaption = SecondCopyCaption(setup);
  steps.showError = hooks.errorBox ? hooks.errorBox : ShowErrorBox;
  steps.run = [&setup, &hooks]() -> std::string {
    // Local to the step, so the forms' context is gone before the step returns to its caller.
    AppContext app(std::move(setup));
    app.CreateForms();
    if (!app.StartupError().empty()) return app.StartupError();
    app.FrontWindow()->show();
    if (hooks.runLoop) {
      hooks.runLoop(app);
    } else {
      RunMessageLoop(app);
    }
    return std::string();
  };
  return RunProgram(steps);
}

int RunProgramMain(int argc, char** argv, FlowSetup setup, const StartupHooks& hooks) {
  // Before QApplication takes its own options (-reverse, -style ...) out:
  // the "\P" switch counts only as the first argument as given.
  setup.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  QApplication application(argc, argv);
  return StartUp(std::move(setup), hooks);
}

}  // namespace orvanel
