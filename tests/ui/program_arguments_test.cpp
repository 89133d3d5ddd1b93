// The program's entry: the "\P" switch is tested on the command line as
// given, before the application object takes its own options out.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/udp_probe.h"
#include "support/temp_dir.h"
#include "shell/settings_backend.h"
#include "ui/startup.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

// Runs RunProgramMain once on an argument vector that mixes a Qt option with the program's own
// switch, and checks that both are honoured. What the application saw is copied into locals by the
// runLoop hook, because that hook is where the context is handed to the test. Its return of 0 ends
// the run, and the expectations follow.
TEST(ProgramArguments, QtOptionsStayInFrontOfTheSwitch) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::TempDir guard;
  testing::TempDir settings;
  FlowSetup setup;
  setup.imageSet = &TestImageSet();
  setup.identity = std::optional<std::string>(kUpdaterIdentity);
  setup.settings = MakeFileSettingsBackend(settings.path());
  setup.portSource = std::make_unique<FakePortSource>(std::vector<PortDevice>{});
  setup.notifierPort = FreeUdpPort();
  setup.portPaths = [](int) { return std::string(); };
  StartupHooks hooks;
  hooks.guardDirectory = guard.path();
  std::vector<std::string> errors;
  hooks.errorBox = [&](const std::string& message) { errors.push_back(message); };
  std::vector<std::string> arguments;
  bool notifier = true;
  bool reversed = false;
  hooks.runLoop = [&](AppContext& app) {
    arguments = app.Arguments();
    notifier = app.flow().notifier != nullptr;
    reversed = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    return 0;
  };

  // Qt removes the options it knows from argv, so these are writable arrays; the closing nullptr
  // is not part of the count of 3.
  char program[] = "orvanel";
  char reverse[] = "-reverse";
  char sw[] = "\\P";
  char* argv[] = {program, reverse, sw, nullptr};
  EXPECT_EQ(RunProgramMain(3, argv, std::move(setup), hooks), 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(reversed) << "Qt saw its option";
  // Qt acted on -reverse, yet it is still listed first. The switch therefore stays in second
  // place, and there no notifier is expected.
  EXPECT_EQ(arguments, (std::vector<std::string>{"-reverse", "\\P"}));
  EXPECT_FALSE(notifier);
}

}  // namespace
}  // namespace orvanel::uitest
