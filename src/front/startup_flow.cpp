/*
 * Runs the caller's start-up step behind a single-instance guard and turns both a returned error
 * text and an escaped exception into one call of showError.
 */
#include "front/startup_flow.h"

#include <exception>

#include "shell/instance_guard.h"

namespace orvanel {

namespace {

void Report(const StartupSteps& steps, const std::string& message) {
  if (steps.showError) steps.showError(message);
}

}  // namespace

int RunProgram(const StartupSteps& steps) {
  // A local that lives until RunProgram returns, so the guard stays held for the whole of
  // steps.run().
  InstanceGuard guard = InstanceGuard::Acquire(kInstanceGuardName, steps.guardDirectory);
  if (guard.State() == GuardState::AlreadyRunning) {
    steps.host->SetApplicationTitle(std::string());
    steps.host->MessageBox("Already in progress", steps.secondCopyCaption, BoxStyle::TopMost);
    return 0;
  }
  try {
    const std::string error = steps.run();
    if (!error.empty()) Report(steps, error);
  } catch (const std::exception& error) {
    Report(steps, error.what());
  } catch (...) {
    Report(steps, std::string());
  }
  return 0;
}

}  // namespace orvanel
