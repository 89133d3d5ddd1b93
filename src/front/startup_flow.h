// The program's start-up around any front end: the single-instance guard,
// the second-copy box, and the error display for whatever escapes the forms.
#pragma once
#include <functional>
#include <string>

#include "front/views.h"

namespace orvanel {

struct StartupSteps {
  FrontHost* host = nullptr;  // the second-copy box and the title
  std::string guardDirectory;  // POSIX lock file folder; empty: the user's runtime dir
  std::string secondCopyCaption;  // LongTitle of the build
  // Builds the flow and the windows and runs the message loop. Returns a
  // start-up error to show (the notifier's port), or an empty text.
  std::function<std::string()> run;
  // The application's error display.
  std::function<void(const std::string& message)> showError;
};

// Always returns 0, the program's exit code on every path.
int RunProgram(const StartupSteps& steps);

}  // namespace orvanel
