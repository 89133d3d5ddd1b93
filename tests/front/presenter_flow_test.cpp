// Where each presenter operation lands on each front window's views.
#include <gtest/gtest.h>

#include "fake_views.h"
#include "protocol/board_names.h"
#include "support/every_presenter_call.h"

namespace orvanel::fronttest {
namespace {

// Calls the presenter directly and reads back what the fake controls hold, with the identity given
// to FlowRig deciding which front window receives the calls. The same operation lands differently
// per window: the loader styles a label, the upgrade window writes status panels, and the main
// window colours an outcome bar. Several tests send a sequence of calls to one rig, so later
// expectations depend on the state left by earlier calls.
TEST(FlowPresenter, NeverTouchesTheHiddenMainWindow) {
  for (const char* identity : {kLoaderIdentity, kUpgradeIdentity}) {
    SCOPED_TRACE(identity);
    FlowRig rig(identity);
    testing::RunEveryPresenterOperation(rig->presenter);
    const FakeForms::Main& m = rig.forms.main;
    EXPECT_EQ(m.label2.text, "");
    EXPECT_FALSE(m.label2.visible);
    EXPECT_FALSE(m.label3.visible);
    EXPECT_FALSE(m.label1.back.has_value());
    EXPECT_TRUE(m.button1.visible);
    EXPECT_FALSE(m.button2.visible);
    EXPECT_EQ(m.button1.focused, 0);
    EXPECT_EQ(rig->presenter.MainStatusBar(), nullptr);
  }
}

TEST(FlowPresenter, LoaderStatusLookFollowsTheColourAndOutcomesAreCentred) {
  FlowRig rig(kLoaderIdentity);
  FakeLabel& line = rig.forms.loader.label1;
  // Face colour and black are both shown as plain black text of height 25. Red and green keep
  // their colour and also switch to bold at height 32.
  const struct {
    Colour colour, shown;
    bool bold;
    int height;
  } cases[] = {{clBtnFace, clBlack, false, 25}, {clBlack, clBlack, false, 25},
               {clRed, clRed, true, 32}, {clGreen, clGreen, true, 32}};
  for (const auto& c : cases) {
    rig->presenter.ShowOutcome("x", clRed, 0);  // centred first, to see the status undo it
    rig->presenter.ShowStatus(" Programming... ", c.colour);
    EXPECT_EQ(line.text, " Programming... ");
    EXPECT_EQ(line.colour, c.shown);
    EXPECT_EQ(line.bold, c.bold);
    EXPECT_EQ(line.height, c.height);
    EXPECT_FALSE(line.italic);
    EXPECT_EQ(line.align, TextAlign::Left);
  }
  FakeForms::Loader& l = rig.forms.loader;
  // The loader keeps both buttons in view and swaps which one is enabled, unlike the other two
  // windows, which swap visibility.
  rig->presenter.ShowBusyControls();
  EXPECT_FALSE(l.button1.enabled);
  EXPECT_TRUE(l.button2.enabled);
  // The loop above has already used this label, so the repaint count is taken here and only the
  // increase of one is put down to the outcome.
  const int repaints = line.repaints;
  rig->presenter.ShowOutcome(" User Abort !! ", clRed, 0);
  EXPECT_EQ(line.align, TextAlign::Centre);
  EXPECT_TRUE(line.bold);
  EXPECT_EQ(line.height, 32);
  EXPECT_EQ(line.colour, clRed);
  EXPECT_EQ(line.repaints, repaints + 1);
  EXPECT_TRUE(l.button1.enabled);
  EXPECT_FALSE(l.button2.enabled);
}

// The keyboard never gets lost: a run's start puts the focus on what stops
// it, every end (an outcome, the idle buttons, the stop button itself) on
// what starts the next run, or on the window while the run still goes on.
TEST(FlowPresenter, TheFocusFollowsTheRunInEveryFrontWindow) {
  for (const char* identity : {kUpdaterIdentity, kLoaderIdentity, kUpgradeIdentity}) {
    SCOPED_TRACE(identity);
    FlowRig rig(identity);
    FakeForms& f = rig.forms;
    // Form1 being present does not by itself identify the updater, so the other two forms must be
    // absent as well.
    const bool main = rig->Form1 != nullptr && !rig->Form5 && !rig->Form6;
    FakeButton& start = rig->Form6 ? f.loader.button1 : rig->Form5 ? f.upgrade.button1 : f.main.button1;
    FakeButton& stop = rig->Form6 ? f.loader.button2 : rig->Form5 ? f.upgrade.button2 : f.main.button2;
    // Focus begins on the start button so that the move to the stop button is a visible change.
    start.SetFocus();
    rig->presenter.ShowBusyControls();
    EXPECT_EQ(fakeFocus, &stop) << "busy";
    rig->presenter.ShowOutcome(" CHK Error !! ", clRed, 0);
    EXPECT_EQ(fakeFocus, &start) << "after a failure";
    rig->presenter.ShowBusyControls();
    rig->presenter.ShowIdleControls();
    EXPECT_EQ(fakeFocus, &start) << "idle";

    rig->presenter.ShowBusyControls();
    if (rig->Form6) rig->Form6->Button2Click();
    if (rig->Form5) rig->Form5->Button2Click();
    if (main) rig->Form1->Button2Click();
    // The stop button of the loader and upgrade windows hands focus straight back to the start
    // button. The main window holds it on the window itself until the outcome arrives. The cast
    // gives the two arms of the conditional a common pointer type.
    const void* afterStop = main ? static_cast<const void*>(&f.main.window) : &start;
    EXPECT_EQ(fakeFocus, afterStop) << "after the stop button";
    rig->presenter.ShowOutcome(" User Abort !! ", clRed, 0);
    EXPECT_EQ(fakeFocus, &start) << "after the abort";
  }
}

TEST(FlowPresenter, LoaderDeviceLinesOnlyWithTheExtendedIdentity) {
  FlowRig rig(kLoaderIdentity);
  DeviceInfo info;
  info.BootloaderVersion = 0x0A;
  info.ImageBoardCode = 5;
  info.Preparation = 0x21;
  rig->presenter.ShowDeviceInfo(info);
  EXPECT_EQ(rig.forms.loader.label7.text, "");
  // The same data is sent twice with only this flag changed, which ties the appearance of the
  // lines to the flag. Version 0x0A is then written as two lower-case hex digits, "0x0a".
  info.Extended = true;
  rig->presenter.ShowDeviceInfo(info);
  EXPECT_EQ(rig.forms.loader.label6.text, std::string(BoardName(5)) + " - 0x21");
  EXPECT_EQ(rig.forms.loader.label7.text, "0x0a");
}

TEST(FlowPresenter, UpgradeTextsGoToPanelOneAndBusyBlanksTheDevicePanel) {
  FlowRig rig(kUpgradeIdentity);
  FakeForms::Upgrade& u = rig.forms.upgrade;
  rig->presenter.ShowStatus("Search Device", clRed);
  EXPECT_EQ(u.statusBar1.panels[1], "Search Device");
  rig->presenter.ShowBusyControls();
  // The panel is blanked with a single space, not an empty string.
  EXPECT_EQ(u.statusBar1.panels[3], " ");
  EXPECT_TRUE(u.button2.visible);
  EXPECT_FALSE(u.button1.visible);
  rig->presenter.ShowOutcome(" not Response ", clGreen, 0);
  EXPECT_EQ(u.statusBar1.panels[1], " not Response ");
  EXPECT_FALSE(u.button2.visible);
  EXPECT_TRUE(u.button1.visible);
  // One focus call in total: the busy state gave this button none, and the outcome gave it one.
  EXPECT_EQ(u.button1.focused, 1);
  rig->presenter.ShadeBanner(1);
  EXPECT_EQ(u.panel1.back, clSilver);
  rig->presenter.ShadeBanner(0);
  EXPECT_EQ(u.panel1.back, clBtnFace);
  EXPECT_EQ(rig->presenter.UpgradeStatusBar(), &u.statusBar1);
}

TEST(FlowPresenter, MainOutcomeIsWhiteOnTheColourAndStatusBlack) {
  FlowRig rig(kUpdaterIdentity);
  FakeForms::Main& m = rig.forms.main;
  rig->presenter.ShowBusyControls();
  EXPECT_TRUE(m.button2.visible);
  EXPECT_FALSE(m.button1.visible);
  // Disabled by hand so that the outcome has something to turn back on.
  m.s1.enabled = false;
  rig->presenter.ShowOutcome(" Program Ok ", clGreen, 1);
  EXPECT_TRUE(m.label2.visible);
  EXPECT_EQ(m.label2.text, " Program Ok ");
  EXPECT_EQ(m.label2.back, clGreen);
  EXPECT_EQ(m.label2.colour, clWhite);
  EXPECT_TRUE(m.s1.enabled);
  EXPECT_TRUE(m.button1.visible);
  EXPECT_FALSE(m.button2.visible);
  EXPECT_EQ(m.button1.focused, 1);
  // The colour passed in goes to the background in both calls; what differs is the text, white for
  // an outcome and black for a status.
  rig->presenter.ShowStatus(" Programming... ", clBtnFace);
  EXPECT_EQ(m.label2.back, clBtnFace);
  EXPECT_EQ(m.label2.colour, clBlack);
  rig->presenter.HideOutcomeBar();
  EXPECT_FALSE(m.label2.visible);
  EXPECT_EQ(rig->presenter.MainStatusBar(), &m.statusBar1);
}

TEST(FlowPresenter, MainDeviceLinesFollowTheBootloaderVersion) {
  FlowRig rig(kUpdaterIdentity);
  FakeForms::Main& m = rig.forms.main;
  // The values sit on both sides of each limit: the record line is shown for versions 8 to 31 and
  // hidden for 7 and 32. One rig serves all four cases, so version 32 also proves that a line
  // already shown is hidden again.
  const struct {
    std::uint8_t version;
    bool record;
  } cases[] = {{7, false}, {8, true}, {31, true}, {32, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.version));
    DeviceInfo info;
    info.BootloaderVersion = c.version;
    // The board and image values differ on purpose: the expected text uses image board 9 and image
    // preparation 0x11, not board 7 and preparation 2.
    info.BoardCode = 7;
    info.Preparation = 2;
    info.ImageBoardCode = 9;
    info.ImagePreparation = 0x11;
    // The explicit length of 5 keeps the embedded null and the X after it in the string; the label
    // must stop at the null and show "REL".
    info.RecordText = std::string("REL\0X", 5);
    rig->presenter.ShowDeviceInfo(info);
    char expected[80];
    std::snprintf(expected, sizeof expected, "BIOS:%02x - %s - Preparation11", c.version,
                  BoardName(9));
    EXPECT_EQ(m.label3.text, expected);
    EXPECT_TRUE(m.label3.visible);
    EXPECT_EQ(m.label3.back, clBtnFace);
    EXPECT_EQ(m.label4.visible, c.record);
    if (c.record) {
      EXPECT_EQ(m.label4.text, "REL");
    }
  }
  // One repaint for each of the four calls made on the shared rig.
  EXPECT_EQ(m.label3.repaints, 4) << "refreshed at once, a long run follows";
}

}  // namespace
}  // namespace orvanel::fronttest
