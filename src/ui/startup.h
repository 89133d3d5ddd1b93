// The program's start-up: the single-instance guard, the forms in their
// order, the message loop, and the error box for whatever escapes them.
#pragma once
#include <functional>
#include <string>

#include "ui/app_context.h"

namespace orvanel {

struct StartupHooks {
  // The "Already in progress" box; default: a top-most OK-only box, no icon.
  std::function<void(const std::string& text, const std::string& caption)> messageBox;
  // The application's error display; default: a critical box.
  std::function<void(const std::string& message)> errorBox;
  // Runs the message loop until the front window closes; default: exec().
  std::function<int(AppContext& app)> runLoop;
  // Where the guard's lock file lives (POSIX); empty: the user's runtime dir.
  std::string guardDirectory;
};

// Always returns 0, the program's exit code on every path.
int StartUp(FlowSetup setup, const StartupHooks& hooks = StartupHooks());

// The program: the command line as given, then the application object and
// StartUp. setup.arguments is replaced by argv after the program name.
int RunProgramMain(int argc, char** argv, FlowSetup setup = FlowSetup(),
                   const StartupHooks& hooks = StartupHooks());

// The title of the "Already in progress" box for a setup.
std::string SecondCopyCaption(const FlowSetup& setup);

}  // namespace orvanel
