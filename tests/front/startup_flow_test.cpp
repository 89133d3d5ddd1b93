// The start-up around any front end: one copy, and the error display.
#include <gtest/gtest.h>

#include <stdexcept>

#include "fake_views.h"
#include "front/startup_flow.h"
#include "shell/instance_guard.h"

namespace orvanel::fronttest {
namespace {

// Runs RunProgram with a fake host and a replaceable run step, then checks which of two outlets
// was used: the host's message box for a second copy, or showError for a failed run. The rig's
// steps point back into the rig itself, through the host address and the captured this, so a
// StartupRig must stay where it was built.
struct StartupRig {
  StartupRig() {
    steps.host = &host;
    steps.guardDirectory = guard.path();
    steps.secondCopyCaption = "Updater 2.7 - X   [ Sep 18 2014 ]";
    steps.showError = [this](const std::string& message) { errors.push_back(message); };
  }
  testing::TempDir guard;
  FakeHost host;
  StartupSteps steps;
  std::vector<std::string> errors;
};

TEST(StartupFlow, ASecondCopyShowsItsTopMostBoxAndRunsNothing) {
  StartupRig r;
  // The guard has to stay alive across RunProgram, since holding it is what makes the next start a
  // second copy.
  InstanceGuard first = InstanceGuard::Acquire(kInstanceGuardName, r.guard.path());
  r.host.title = "before";
  int runs = 0;
  r.steps.run = [&] {
    ++runs;
    return std::string();
  };
  EXPECT_EQ(RunProgram(r.steps), 0);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(r.host.title, "");
  ASSERT_EQ(r.host.boxes.size(), 1u);
  EXPECT_EQ(r.host.boxes[0].text, "Already in progress");
  EXPECT_EQ(r.host.boxes[0].caption, r.steps.secondCopyCaption);
  EXPECT_EQ(r.host.boxes[0].style, BoxStyle::TopMost);
}

TEST(StartupFlow, StartUpErrorsAndEscapesReachTheErrorDisplay) {
  StartupRig r;
  // An empty result means success and reports nothing, so four runs leave three errors. An
  // exception that is not a std::exception is still caught, but has no text to pass on.
  const std::function<std::string()> runs[] = {
      [] { return std::string(); },
      [] { return std::string("UDP port 3004 is in use"); },
      []() -> std::string { throw std::runtime_error("loop failed"); },
      []() -> std::string { throw 42; },
  };
  // Each run must release the instance guard on return, or the next one would count as a second
  // copy and leave a box.
  for (const auto& run : runs) {
    r.steps.run = run;
    EXPECT_EQ(RunProgram(r.steps), 0);
  }
  EXPECT_EQ(r.errors, (std::vector<std::string>{"UDP port 3004 is in use", "loop failed", ""}));
  EXPECT_TRUE(r.host.boxes.empty());
}

}  // namespace
}  // namespace orvanel::fronttest
