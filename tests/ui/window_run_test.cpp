// Whole runs from the windows' buttons against the simulated device on a pty.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "config.h"
#include "device.h"
#include "shell/settings_store.h"
#include "ui/loader_window.h"
#include "ui/main_window.h"
#include "ui/panel_status_bar.h"
#include "ui/state_progress_bar.h"
#include "ui/upgrade_window.h"
#include "support/plain_holder.h"
#include "support/sim_devices.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

using testing::Device26K80;

// Drives each window variant through complete runs and checks both what the window shows and what
// the simulated device received. A click on the start button returns only when the run has ended,
// so expectations after it see the final state. Anything that must happen mid-run goes through
// DuringRun, whose timer fires from the events processed inside that blocking click. Start has to
// come first, because the lookups and counters use the device and window it creates.
class WindowRun : public ::testing::Test {
 protected:
  // Starts the device and a window of the identity's variant with COM1 on it.
  void Start(const char* identity, devsim::DeviceConfig config = Device26K80(),
             std::vector<std::string> arguments = {}) {
    // The device starts before the options are filled because its path is needed for the port map.
    device_ = std::make_unique<devsim::Device>(std::move(config));
    ASSERT_EQ(device_->Start(), 0);
    AppOptions options;
    options.identity = identity;
    options.arguments = std::move(arguments);
    const std::string path = device_->SlavePath();
    // The path is captured by value, so the map outlives this function; index 0 gives the device
    // and every other index an empty path.
    options.portPaths = [path](int index) { return index == 0 ? path : std::string(); };
    app_ = std::make_unique<TestApp>(options);
    app_->Create();
    front_ = (*app_)->FrontWindow();
    front_->show();
  }
  AppContext& Ctx() { return **app_; }
  QPushButton* Button(const char* name) { return Find<QPushButton>(front_, name); }
  QLabel* Label(const char* name) { return Find<QLabel>(front_, name); }
  PanelStatusBar* Bar() { return Find<PanelStatusBar>(front_, "StatusBar1"); }
  StateProgressBar* Progress() { return Find<StateProgressBar>(front_, "ProgressBar1"); }
  int Frames() const {
    return device_->Inspect([](const devsim::Engine& e) { return e.FramesCounted(); });
  }
  int Identities() const {
    return device_->Inspect(
        [](const devsim::Engine& e) { return e.Controller(0).identities_sent; });
  }
  // isVisibleTo ignores whether the window itself is showing, so this reports the control's own
  // state within it.
  bool Visible(const char* name) { return Find(front_, name)->isVisibleTo(front_); }

  // Runs `action` once, from inside the run, when `frames` frames reached the device.
  void DuringRun(int frames, std::function<void()> action) {
    // A zero interval makes the timer poll on each pass of the event loop. `frames` is compared
    // with the device's running total, not with a count for the current run.
    auto* timer = new QTimer(front_);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [this, timer, frames, action] {
      if (Frames() < frames) return;
      // Stopped before the action, since an action that processes events would otherwise let the
      // timer fire again and run it twice.
      timer->stop();
      action();
    });
    timer->start();
  }

  // Members are destroyed in reverse order, so the app goes before the device it talks to. front_
  // is borrowed from the app.
  std::unique_ptr<devsim::Device> device_;
  std::unique_ptr<TestApp> app_;
  QWidget* front_ = nullptr;
};

TEST_F(WindowRun, LoaderSuccessShowsGreenTextAndTheDeviceLines) {
  Start(kLoaderIdentity);
  Button("Button1")->click();
  EXPECT_EQ(Text(Label("Label1")), "Successfully updated");
  EXPECT_EQ(TextColour(Label("Label1")), QColor(0, 0x80, 0));
  EXPECT_TRUE(Label("Label1")->font().bold());
  EXPECT_TRUE(Label("Label1")->alignment() & Qt::AlignLeft);
  EXPECT_EQ(Text(Label("Label7")), "0x09");
  EXPECT_NE(Text(Label("Label6")), "");
  EXPECT_TRUE(Button("Button1")->isEnabled());
  EXPECT_FALSE(Button("Button2")->isEnabled());
  EXPECT_FALSE(Ctx().Form6->Running());
  // The label alone could claim success, so the device is asked as well.
  EXPECT_TRUE(device_->Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); }));
}

TEST_F(WindowRun, LoaderWithoutPortAsksForANewOneInRed) {
  Start(kLoaderIdentity);
  // Set after Start, so it replaces whatever port the window had chosen; the zero identities below
  // show that no search was made.
  Ctx().flow().protocol.SelectedPort = -1;
  Button("Button1")->click();
  EXPECT_EQ(Text(Label("Label1")), kPortNotValid);
  EXPECT_EQ(TextColour(Label("Label1")), QColor(255, 0, 0));
  EXPECT_TRUE(Label("Label1")->font().bold());
  EXPECT_TRUE(Button("Button1")->isEnabled());
  EXPECT_EQ(Identities(), 0);
}

TEST_F(WindowRun, LoaderAbortIsImmediateAndASecondStartIsIgnored) {
  Start(kLoaderIdentity);
  // Both flags begin at the failing value, so the test cannot pass if the action never ran. They
  // are sampled inside it because the outer click returns only after the run has ended.
  bool enabledAtOnce = false;
  bool redAtOnce = false;
  DuringRun(5, [&] {
    Button("Button2")->click();
    enabledAtOnce = Button("Button1")->isEnabled();
    redAtOnce = Progress()->State() == BarState::Error;
    Button("Button1")->click();  // the run has not returned yet
  });
  Button("Button1")->click();
  EXPECT_TRUE(enabledAtOnce);
  EXPECT_TRUE(redAtOnce);
  EXPECT_EQ(Text(Label("Label1")), " User Abort !! ");
  EXPECT_TRUE(Label("Label1")->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(TextColour(Label("Label1")), QColor(255, 0, 0));
  EXPECT_EQ(Identities(), 1) << "the second click must not search again";
  // A later press runs normally again, from the prompt.
  Button("Button1")->click();
  EXPECT_EQ(Text(Label("Label1")), "Successfully updated");
}

TEST_F(WindowRun, MainWindowSuccessIsWhiteOnGreenAndNotified) {
  Start(kUpdaterIdentity, Device26K80(), {"\\P"});
  Button("Button1")->click();
  QLabel* bar = Label("Label2");
  EXPECT_EQ(Text(bar), " Program Ok ");
  EXPECT_EQ(BackColour(bar), QColor(0, 0x80, 0));
  EXPECT_EQ(TextColour(bar), QColor(255, 255, 255));
  EXPECT_TRUE(Label("Label3")->isVisibleTo(front_));
  // Just the first eight characters are compared; the rest of the label is left open.
  EXPECT_EQ(Text(Label("Label3")).substr(0, 8), "BIOS:09 ");
  EXPECT_TRUE(Visible("Button1"));
  EXPECT_FALSE(Visible("Button2"));
  EXPECT_EQ(Bar()->PanelText(0), "COM1");
  ASSERT_NE(Ctx().flow().notifier, nullptr);
  EXPECT_EQ(Ctx().flow().notifier->LastOutcome(), 1);
  EXPECT_EQ(Ctx().flow().notifier->OutcomeCount(), 1u);
}

TEST_F(WindowRun, MainWindowNamesTheProgramThatHoldsThePort) {
  Start(kUpdaterIdentity);
  // The holder must have the port before the click and stay alive until the message is checked, as
  // its pid is part of the expected text.
  testing::PlainHolder holder(device_->SlavePath());
  ASSERT_TRUE(holder.ok());
  Button("Button1")->click();
  EXPECT_EQ(Text(Label("Label2")), "Invalid Port Com");
  EXPECT_EQ(Bar()->PanelText(3).toStdString(), "COM1 (" + device_->SlavePath() + ") is in use by plainholder (pid " +
                                                   std::to_string(holder.pid()) + ")");
}

TEST_F(WindowRun, MainWindowStopHidesItselfThenTheRunEndsInUserAbort) {
  Start(kUpdaterIdentity);
  bool stopGone = true;
  // Starts as true, the failing value, so an action that never ran is noticed.
  bool updateBack = true;
  DuringRun(5, [&] {
    Button("Button2")->click();
    stopGone = !Visible("Button2");
    updateBack = Visible("Button1");
    // click() does nothing on a disabled button but still works on a hidden one, so hiding alone
    // would not keep a second run from starting.
    Button("Button1")->click();  // hidden, and the run is still inside its handler
  });
  Button("Button1")->click();
  EXPECT_TRUE(stopGone);
  EXPECT_FALSE(updateBack) << "Update comes back only with the outcome";
  EXPECT_EQ(Text(Label("Label2")), " User Abort !! ");
  EXPECT_EQ(BackColour(Label("Label2")), QColor(255, 0, 0));
  EXPECT_TRUE(Visible("Button1"));
  EXPECT_EQ(Identities(), 1);
}

TEST_F(WindowRun, MainWindowRefusedFrameEndsInChecksumError) {
  Start(kUpdaterIdentity, Device26K80({devsim::Failure::Refuse(2, 5)}));
  Button("Button1")->click();
  EXPECT_EQ(Text(Label("Label2")), " CHK Error !! ");
  EXPECT_EQ(BackColour(Label("Label2")), QColor(255, 0, 0));
  EXPECT_TRUE(Visible("Button1"));
}

TEST_F(WindowRun, UpgradeSuccessAndStopWithASecondStartIgnored) {
  Start(kUpgradeIdentity);
  Button("Button1")->click();
  EXPECT_EQ(Bar()->PanelText(1), "Program OK");
  EXPECT_TRUE(Visible("Button1"));
  EXPECT_FALSE(Visible("Button2"));
  EXPECT_FALSE(Visible("ProgressBar2"));

  // The device counts across runs and one run is already done, so the check at the end is relative
  // to this number.
  const int identitiesBefore = Identities();
  bool startBack = false;
  // The threshold builds on the frames already counted: after 40 frames it is 45. A plain 5 would
  // be met already and the action would fire before the second run had sent anything.
  DuringRun(Frames() + 5, [&] {
    Button("Button2")->click();
    // Here the start button is back as soon as the stop is pressed, unlike in the main window,
    // where it waits for the outcome.
    startBack = Visible("Button1");
    Button("Button1")->click();  // ignored until the running START returns
  });
  Button("Button1")->click();
  EXPECT_TRUE(startBack);
  EXPECT_EQ(Bar()->PanelText(1), " User Abort !! ");
  EXPECT_EQ(Identities(), identitiesBefore + 1);
}

TEST_F(WindowRun, ClosingTheWindowMidRunStopsItAndStoresThePort) {
  Start(kLoaderIdentity);
  bool closedInside = false;
  DuringRun(5, [&] {
    // Closing hides the window but leaves the object in place, which is why the checks after the
    // run can still use front_ and its buttons.
    front_->close();
    closedInside = Ctx().ShuttingDown();
  });
  Button("Button1")->click();  // returns once the run has stopped
  EXPECT_TRUE(closedInside);
  EXPECT_FALSE(front_->isVisible());
  EXPECT_FALSE(Ctx().Form6->Running());
  EXPECT_FALSE(device_->Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); }));
  // The stored value is the port index, and Start puts the device at index 0, shown as COM1.
  EXPECT_EQ(ReadSetting(*app_->Settings(), "com", 2), "0");
  EXPECT_TRUE(WaitFor([&] { return !device_->Attached(); }, 2000)) << "the port was let go";
  Button("Button1")->click();
  EXPECT_EQ(Identities(), 1) << "no run starts after the window closed";
}

// Keyboard only, as a user without a mouse: the window opens on its start
// button; Space runs; during the run the focus is on what stops it and Space
// there stops it; every end, a checksum error included, gives the start
// button back, and Tab still moves inside the window.
// As a click on the window's frame would: the offscreen platform has no
// window manager to activate a shown window.
void Activate(QWidget* window) {
  QApplication::setActiveWindow(window);
  // Activation arrives as events, so they are processed here before a caller looks at the focus.
  QApplication::processEvents();
}

struct KeyboardCase {
  const char* identity;
  const char* outcomeLabel;  // nullptr: panel 1 of the status bar
  const char* success;
  bool stopHidesItself;      // the main window's Stop: the window keeps the focus
};

TEST_F(WindowRun, KeyboardOnlyThroughAChecksumErrorASuccessAndAnAbort) {
  const KeyboardCase cases[] = {{kUpdaterIdentity, "Label2", " Program Ok ", true},
                                {kLoaderIdentity, "Label1", "Successfully updated", false},
                                {kUpgradeIdentity, nullptr, "Program OK", false}};
  for (const KeyboardCase& c : cases) {
    SCOPED_TRACE(c.identity);
    // Each identity gets a fresh device that refuses once: the first run ends in the checksum
    // error and the second, on the same device, succeeds.
    Start(c.identity, Device26K80({devsim::Failure::Refuse(2, 5)}));
    Activate(front_);
    // Looked up anew at every call, so each key goes to the control that holds the focus at that
    // moment, not to the one that held it at the start.
    auto focus = [this] { return front_->focusWidget(); };
    auto outcome = [&] {
      return c.outcomeLabel ? Text(Label(c.outcomeLabel)) : Bar()->PanelText(1).toStdString();
    };
    auto press = [&](Qt::Key key) { QTest::keyClick(focus(), key); };
    ASSERT_EQ(focus(), Button("Button1"));

    // The key click triggers the button's handler, so this returns only after the whole run, just
    // as click() does.
    press(Qt::Key_Space);
    EXPECT_EQ(outcome(), " CHK Error !! ");
    EXPECT_EQ(focus(), Button("Button1")) << "after the checksum error";
    press(Qt::Key_Space);
    EXPECT_EQ(outcome(), c.success);
    EXPECT_EQ(focus(), Button("Button1")) << "after the success";

    QWidget* duringRun = nullptr;
    QWidget* afterStop = nullptr;
    DuringRun(Frames() + 5, [&] {
      // The focus is read before and after the key, since Space acts on the stop control and may
      // move the focus away from it.
      duringRun = focus();
      press(Qt::Key_Space);
      afterStop = focus();
    });
    press(Qt::Key_Space);
    EXPECT_EQ(duringRun, Button("Button2")) << "the stop control has the keyboard during a run";
    // focusWidget() gives the window itself when no child has the focus. That is the main window's
    // case here, because its Stop is hidden and its Update is not back yet.
    EXPECT_EQ(afterStop, c.stopHidesItself ? front_ : Button("Button1"));
    EXPECT_EQ(outcome(), " User Abort !! ");
    EXPECT_EQ(focus(), Button("Button1")) << "after the abort";
    press(Qt::Key_Tab);
    EXPECT_TRUE(focus() != nullptr && focus()->window() == front_ && focus()->isVisible())
        << "Tab lands on a control of the window";
  }
}

// The port dialog by keys alone, opened with the window's Alt+C: it opens on
// Ok, its first tab stop; Escape presses neither button (neither is the
// cancel button); Alt+C is the dialog's Cancel, not the "&Change Port"
// behind it, and leaves the port as it was.
TEST_F(WindowRun, PortDialogByKeysAloneKeepsItsKeysInside) {
  struct DialogKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
    const char* what;
  };
  const DialogKey keys[] = {{Qt::Key_Escape, Qt::NoModifier, false, "Escape"},
                            {Qt::Key_C, Qt::AltModifier, true, "Alt+C"}};
  for (const char* identity : {kUpdaterIdentity, kLoaderIdentity}) {
    SCOPED_TRACE(identity);
    Start(identity);
    Activate(front_);
    const std::int16_t port = Ctx().flow().protocol.SelectedPort;
    QTest::keyClick(front_->focusWidget(), Qt::Key_C, Qt::AltModifier);
    QWidget* dialog = Ctx().Form3;
    ASSERT_TRUE(dialog->isVisible()) << "Alt+C in the window opens the port dialog";
    Activate(dialog);
    EXPECT_EQ(dialog->focusWidget(), Find(dialog, "Button1"));
    for (const DialogKey& k : keys) {
      SCOPED_TRACE(k.what);
      QTest::keyClick(dialog->focusWidget(), k.key, k.modifiers);
      QApplication::processEvents();
      EXPECT_EQ(WaitFor([&] { return !dialog->isVisible(); }, k.closes ? 2000 : 200), k.closes)
          << (k.closes ? "the dialog stayed open" : "the dialog closed");
      EXPECT_EQ(Ctx().flow().protocol.SelectedPort, port) << "the port changed";
    }
  }
}

}  // namespace
}  // namespace orvanel::uitest
