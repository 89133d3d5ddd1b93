// Start-up: one copy per logon, the forms, and the error box.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

#include "shell/build_stamp.h"
#include "shell/instance_guard.h"
#include "shell/settings_store.h"
#include "shell/titles.h"
#include "ui/startup.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

// Calls StartUp directly and watches it through replaced hooks. Setup supplies the dependencies
// and Hooks the callbacks, which note each box, error and loop in seen_. Both use the fixture's
// temporary folders, so a test can hold the instance guard or read the settings that StartUp works
// with. A test arranges the obstacle first, such as a held guard or a taken port, or passes a loop
// that inspects the application or throws.
struct Recorded {
  std::vector<std::pair<std::string, std::string>> boxes;
  std::vector<std::string> errors;
  int loops = 0;
};

class StartUpTest : public ::testing::Test {
 protected:
  // StartUp is called here without RunProgramMain, so the application object must already exist
  // before any widget is made.
  void SetUp() override { App(); }

  // Builds a new setup for each StartUp call, since the setup owns its settings and port source
  // and is moved away. A notifierPort of 0 picks a free port.
  FlowSetup Setup(const char* identity, std::vector<std::string> arguments = {},
                 std::uint16_t notifierPort = 0) {
    FlowSetup setup;
    setup.imageSet = &TestImageSet();
    setup.identity = std::optional<std::string>(identity);
    setup.settings = MakeFileSettingsBackend(settings_.path());
    setup.portSource = std::make_unique<FakePortSource>(std::vector<PortDevice>{});
    setup.arguments = std::move(arguments);
    setup.notifierPort = notifierPort ? notifierPort : FreeUdpPort();
    setup.portPaths = [](int) { return std::string(); };
    return setup;
  }

  // The hooks write to seen_ through this, so they must not outlive the fixture. Without a loop
  // argument the run returns 0 at once instead of waiting for events.
  StartupHooks Hooks(std::function<int(AppContext&)> loop = nullptr) {
    StartupHooks hooks;
    hooks.guardDirectory = guard_.path();
    hooks.messageBox = [this](const std::string& text, const std::string& caption) {
      seen_.boxes.emplace_back(text, caption);
    };
    hooks.errorBox = [this](const std::string& message) { seen_.errors.push_back(message); };
    // loop is captured by value because the parameter is gone by the time the hook runs.
    hooks.runLoop = [this, loop](AppContext& app) {
      ++seen_.loops;
      return loop ? loop(app) : 0;
    };
    return hooks;
  }

  testing::TempDir guard_;
  testing::TempDir settings_;
  Recorded seen_;
};

TEST_F(StartUpTest, SecondCopyShowsTheBoxAndCreatesNoWindow) {
  // Kept in a variable so the guard is still held while StartUp runs; a temporary would let it go
  // at once.
  InstanceGuard first = InstanceGuard::Acquire(kInstanceGuardName, guard_.path());
  ASSERT_EQ(first.State(), GuardState::Owned);
  // The application object is shared between tests, so the count before and after is compared
  // instead of expecting zero.
  const int topLevels = QApplication::topLevelWidgets().size();
  EXPECT_EQ(StartUp(Setup(kLoaderIdentity), Hooks()), 0);
  ASSERT_EQ(seen_.boxes.size(), 1u);
  EXPECT_EQ(seen_.boxes[0].first, "Already in progress");
  EXPECT_EQ(seen_.boxes[0].second, "Updater 2.7 - " + std::string(kLoaderIdentity) + "   [ " +
                                       BuildDate() + " ]");
  EXPECT_EQ(seen_.loops, 0);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), topLevels);
  EXPECT_EQ(ReadSetting(*MakeFileSettingsBackend(settings_.path()), "com", 2), "");
}

TEST_F(StartUpTest, SecondCopyBoxIsTopMostOkOnlyWithoutIcon) {
  InstanceGuard first = InstanceGuard::Acquire(kInstanceGuardName, guard_.path());
  StartupHooks hooks = Hooks();
  hooks.messageBox = nullptr;  // the real box
  QString title, text;
  // The starting values here are ones the expectations reject, so a callback that never ran cannot
  // pass.
  QMessageBox::Icon icon = QMessageBox::Critical;
  int buttons = -1;
  bool topMost = false;
  // The real box blocks StartUp in its own event loop. The timer is queued beforehand, fires
  // inside that loop, copies what is needed and presses OK; without the press the test would hang.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->buttons().size();
    topMost = box->windowFlags() & Qt::WindowStaysOnTopHint;
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(StartUp(Setup(kUpdaterIdentity), hooks), 0);
  EXPECT_EQ(title.toStdString(), LongTitle(kUpdaterIdentity, BuildDate()));
  EXPECT_EQ(text, "Already in progress");
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  EXPECT_EQ(buttons, 1);
  EXPECT_TRUE(topMost);
}

TEST_F(StartUpTest, FrontWindowIsTheOnlyOneShownAndTheGuardIsReleased) {
  const struct {
    const char* identity;
    const char* frontClass;
  } cases[] = {{kUpdaterIdentity, "orvanel::TForm1"},
               {kUpgradeIdentity, "orvanel::TForm5"},
               {kLoaderIdentity, "orvanel::TForm6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    std::vector<std::string> shown;
    EXPECT_EQ(StartUp(Setup(c.identity), Hooks([&](AppContext& app) {
                        for (QWidget* w : QApplication::topLevelWidgets()) {
                          if (w->isVisible()) shown.push_back(w->metaObject()->className());
                        }
                        EXPECT_EQ(app.FrontWindow()->metaObject()->className(),
                                  std::string(c.frontClass));
                        return 0;
                      })),
              0);
    EXPECT_EQ(shown, std::vector<std::string>{c.frontClass});
    EXPECT_TRUE(seen_.errors.empty());
    // Getting the guard shows that StartUp gave it back. This one goes at the end of the pass,
    // which leaves it free for the next identity.
    InstanceGuard again = InstanceGuard::Acquire(kInstanceGuardName, guard_.path());
    EXPECT_EQ(again.State(), GuardState::Owned);
  }
}

TEST_F(StartUpTest, TakenNotifierPortEndsWithAnErrorAndNoWindow) {
  for (const char* identity : {kUpdaterIdentity, kUpgradeIdentity}) {
    SCOPED_TRACE(identity);
    // Both identities share seen_; without the reset the second pass would find two errors.
    seen_ = Recorded();
    const std::uint16_t port = FreeUdpPort();
    testing::PortHolder holder(port);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(StartUp(Setup(identity, {"\\P"}, port), Hooks()), 0);
    ASSERT_EQ(seen_.errors.size(), 1u);
    EXPECT_NE(seen_.errors[0].find(std::to_string(port)), std::string::npos);
    EXPECT_EQ(seen_.loops, 0);
  }
}

TEST_F(StartUpTest, ExceptionsFromTheLoopAreShownAndTheExitCodeStaysZero) {
  // The return type is spelled out because a lambda that only throws is deduced as void, which
  // does not fit the int hook.
  EXPECT_EQ(StartUp(Setup(kUpdaterIdentity), Hooks([](AppContext&) -> int {
                      throw std::runtime_error("loop failed");
                    })),
            0);
  // A thrown int carries no message, so the error box is still called but with an empty text.
  EXPECT_EQ(StartUp(Setup(kUpdaterIdentity), Hooks([](AppContext&) -> int { throw 42; })), 0);
  EXPECT_EQ(seen_.errors, (std::vector<std::string>{"loop failed", ""}));
}

}  // namespace
}  // namespace orvanel::uitest
