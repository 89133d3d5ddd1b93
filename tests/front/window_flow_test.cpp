// The front windows' creation steps and handlers, on fake views.
#include <gtest/gtest.h>

#include "fake_views.h"
#include "front/version_lines.h"
#include "support/udp_probe.h"
#include "shell/settings_backend.h"
#include "shell/build_stamp.h"
#include "shell/titles.h"

namespace orvanel::fronttest {
namespace {

PortDevice Port(const char* name, const char* friendly) { return {true, name, friendly}; }

// The list positions differ from the port numbers on purpose: COM7 is at index 2, so a test can
// tell a position from a number.
const std::vector<PortDevice> kThreePorts = {Port("COM1", "Communications Port (COM1)"),
                                             Port("COM4", "USB Serial Port (COM4)"),
                                             Port("COM7", "Bluetooth Link (COM7)")};

// Form1 and Form4 exist in each variant, Form5 only for Upgrade and Form6 only for Loader. Outside
// the Updater, Form1 is created but not initialised, so its caption stays empty.
TEST(FrontCreation, EachVariantCaptionsItsOwnWindowOnly) {
  const struct {
    const char* identity;
    WindowVariant variant;
    std::string caption;
  } cases[] = {
      {kUpdaterIdentity, WindowVariant::Updater, LongTitle(kUpdaterIdentity, BuildDate())},
      {kUpgradeIdentity, WindowVariant::Upgrade, UpgradeCaption(kUpgradeIdentity, BuildDate())},
      {kLoaderIdentity, WindowVariant::Loader, LoaderCaption(kLoaderIdentity, BuildDate())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    FlowRig rig(c.identity);
    EXPECT_EQ(rig->Variant(), c.variant);
    EXPECT_EQ(rig->Form5 != nullptr, c.variant == WindowVariant::Upgrade);
    EXPECT_EQ(rig->Form6 != nullptr, c.variant == WindowVariant::Loader);
    ASSERT_NE(rig->Form1, nullptr);
    ASSERT_NE(rig->Form4, nullptr);
    EXPECT_EQ(rig.host.title, c.identity);
    const FakeWindow* front = c.variant == WindowVariant::Loader    ? &rig.forms.loader.window
                              : c.variant == WindowVariant::Upgrade ? &rig.forms.upgrade.window
                                                                    : &rig.forms.main.window;
    EXPECT_EQ(rig->Front().view, front);
    EXPECT_EQ(front->hint, c.caption);  // the Loader's "   -(N)-" is not in the hint
    // Compared as a prefix, because the Loader may add a suffix to the caption that its hint does
    // not have.
    EXPECT_EQ(front->caption.substr(0, c.caption.size()), c.caption);
    if (c.variant != WindowVariant::Updater) {
      EXPECT_EQ(rig.forms.main.window.caption, "");  // TForm1 stays uninitialised
      EXPECT_FALSE(rig->Form1->Initialised());
    }
  }
}

// In the Loader a saved port n opens as n + 1, so "4" gives 5 and "-1" gives 0. Selection 0, which
// is also what an empty setting gives, is the exception and opens as -1. The not-valid message
// appears where the opened port is -1, and the prompt elsewhere.
TEST(FrontCreation, LoaderStartsWithItsPromptAndItsOwnPortRule) {
  const struct {
    std::string saved;
    std::int16_t selected, opened;
    const char* message;
  } cases[] = {{"", 0, -1, kPortNotValid}, {"4", 4, 5, kLoaderPrompt},
               {"-1", -1, 0, kLoaderPrompt}, {"-2", -2, -1, kPortNotValid}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    FlowOptions options;
    options.identity = kLoaderIdentity;
    options.savedPort = c.saved;
    FlowRig rig(options);
    EXPECT_EQ(rig->protocol.SelectedPort, c.selected);
    EXPECT_EQ(rig->protocol.OpenedPort, c.opened);
    const FakeLabel& line = rig.forms.loader.label1;
    EXPECT_EQ(line.text, c.message);
    EXPECT_TRUE(line.italic);
    EXPECT_EQ(line.height, 25);
    EXPECT_EQ(line.colour, clBlack);
  }
}

TEST(FrontCreation, LoaderPictureCaptionAndSearchFlagFollowYoqAndJux) {
  for (const char* identity : {"YOQ_RAZU 01.14.00", "JUX 1.0", "KT 1.0"}) {
    SCOPED_TRACE(identity);
    FlowRig rig(identity);
    // True for the YOQ and JUX identities, which hide the picture, set the search flag and add the
    // caption suffix. KT is the counter-example that does none of these.
    const bool n = std::string(identity) != "KT 1.0";
    EXPECT_EQ(rig.forms.loader.image1.visible, !n);
    EXPECT_EQ(rig->protocol.LoaderSearchFlag, n ? 1 : 0);
    EXPECT_EQ(rig.forms.loader.window.caption,
              LoaderCaption(identity, BuildDate()) + (n ? "   -(N)-" : ""));
    EXPECT_EQ(rig.forms.loader.label5.text, identity);
  }
}

// At most one picture is visible: TESTSET shows the second, KT700 and ZUR show neither. KT700
// matters because it must not be taken for one of the product tokens that show the first picture,
// such as KT600.
TEST(FrontCreation, MainWindowShowsIdentityPortAndPictures) {
  const struct {
    const char* identity;
    bool image1, image2;
  } cases[] = {{"TESTSET 09.99.00", false, true}, {"KT700 1.0", false, false},
               {"ZUR 1.0", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    FlowOptions options;
    options.identity = c.identity;
    options.savedPort = "-1";
    FlowRig rig(options);
    EXPECT_EQ(rig.forms.main.image1.visible, c.image1);
    EXPECT_EQ(rig.forms.main.image2.visible, c.image2);
    EXPECT_EQ(rig.forms.main.label1.text, c.identity);
    EXPECT_EQ(rig.forms.main.statusBar1.panels[0], "-----");
    // The same saved "-1" opens as 0 in the Loader; here it gives -2, and the status bar shows
    // dashes instead of a port name.
    EXPECT_EQ(rig->protocol.OpenedPort, -2);
  }
}

// Every product token keeps the designed product picture on the main window.
// These identities pick the Loader on their own, so the main window is made
// the front window here, as the console's --variant does.
TEST(FrontCreation, MainWindowKeepsTheProductPictureForEveryProductToken) {
  for (const char* identity : {"KT600 1.0", "YOQ 2.1", "JUX 2.1", "W.B 1.0", "WY.C 1.0",
                               "Y.D 1.0", "XOBEK 3.0", "XOBEN 3.0"}) {
    SCOPED_TRACE(identity);
    FlowOptions options;
    options.identity = identity;
    options.variant = WindowVariant::Updater;
    FlowRig rig(options);
    // Stops the case if the variant override did not take effect, because the picture checks below
    // only mean something on an initialised main window.
    ASSERT_EQ(rig->Front().kind, WindowVariant::Updater);
    EXPECT_TRUE(rig.forms.main.image1.visible);
    EXPECT_FALSE(rig.forms.main.image2.visible);
  }
}

TEST(FrontCreation, UpgradeMovesTheDevicePanelAndNarrowsTheBarForMultiImageSets) {
  for (const char* identity : {"DRU_LINE 02.01.00", "QAJ QIV 1.0"}) {
    SCOPED_TRACE(identity);
    FlowRig rig(identity);
    // QIV in the identity is what turns on multi-image mode here. The second bar is then visible
    // and the first shrinks from 617 to 617 - 158 - 5 = 454.
    const bool multi = std::string(identity).find("QIV") != std::string::npos;
    EXPECT_EQ(rig->presenter.Panels.DevicePanel, 3);
    EXPECT_EQ(rig.forms.upgrade.statusBar1.panels[0], "COM1");
    EXPECT_EQ(rig->images.MultiImageMode, multi ? 1 : 0);
    EXPECT_EQ(rig.forms.upgrade.progressBar2.visible, multi);
    EXPECT_EQ(rig.forms.upgrade.progressBar1.width, multi ? 617 - 158 - 5 : 617);
  }
}

// Creation goes front window first, then the notifier, then the remaining forms. With the port
// taken, Form5 therefore exists while Form1 and Form3 are still null, and the error text names the
// port.
TEST(FrontCreation, ABusyNotifierPortStopsStartUpAfterTheFrontWindow) {
  const std::uint16_t port = testing::FreePort();
  // Holds the port for the whole test. It has to be started before CreateForms, or the flow would
  // get the port itself and start normally.
  UdpNotifier holder(port);
  ASSERT_EQ(holder.Start(), 0);
  testing::TempDir settings;
  FakeHost host;
  // Built by hand: the rig's notifier port is a free one.
  FlowSetup setup;
  setup.host = &host;
  setup.imageSet = &TestImageSet();
  setup.identity = std::optional<std::string>(kUpgradeIdentity);
  setup.settings = MakeFileSettingsBackend(settings.path());
  setup.portSource = std::make_unique<FakePortSource>(std::vector<PortDevice>{});
  setup.arguments = {"\\P"};
  setup.notifierPort = port;
  Flow flow(std::move(setup));
  FakeForms forms;
  flow.CreateForms(forms.Views());
  EXPECT_NE(flow.StartupError().find(std::to_string(port)), std::string::npos);
  EXPECT_NE(flow.Form5, nullptr);
  EXPECT_EQ(flow.Form1, nullptr);
  EXPECT_EQ(flow.Form3, nullptr);
}

// The main window does not go idle on Stop. Both buttons stay hidden until the run reports its
// outcome, unlike the Loader and Upgrade windows, which show their idle controls at once.
TEST(MainWindowHandlers, StopHidesItselfAndAsksTheRunToStop) {
  FlowRig rig(kUpdaterIdentity);
  rig->presenter.ShowBusyControls();
  rig->Form1->Button2Click();
  EXPECT_FALSE(rig.forms.main.button2.visible);
  EXPECT_FALSE(rig.forms.main.button1.visible) << "Update comes back with the outcome";
  EXPECT_EQ(rig->protocol.AbortRequested.load(), 1);
}

TEST(MainWindowHandlers, ChangePortHidesTheLinesAndShowsTheFilledDialog) {
  FlowOptions options;
  options.identity = kUpdaterIdentity;
  options.ports = kThreePorts;
  // The setting counts from zero: 6 stands for COM7, which is at index 2 of the three ports, so
  // the dialog must preselect 2.
  options.savedPort = "6";
  FlowRig rig(options);
  FakeForms::Main& m = rig.forms.main;
  // Label4 is made visible too, to prove that the handler hides only labels 2 and 3.
  m.label2.visible = m.label3.visible = m.label4.visible = true;
  rig->Form1->S1Click();
  EXPECT_FALSE(m.label2.visible);
  EXPECT_FALSE(m.label3.visible);
  EXPECT_TRUE(m.label4.visible);
  EXPECT_EQ(m.label2.repaints, 1);
  EXPECT_EQ(m.label3.repaints, 1);
  EXPECT_TRUE(rig.forms.portDialog.window.visible);
  EXPECT_EQ(rig.forms.portDialog.window.toolBorders, 0);
  EXPECT_EQ(rig.forms.portDialog.comboBox1.items.size(), 3u);
  EXPECT_EQ(rig.forms.portDialog.comboBox1.current, 2);
}

TEST(MainWindowHandlers, DoubleClickCaptionsAndShowsTheVersionList) {
  FlowRig rig(kUpdaterIdentity);
  // The dialog caption is built from the label's text at the moment of the click, so changing the
  // label separates it from the build identity.
  rig.forms.main.label1.text = "CHANGED LABEL";
  rig->Form1->Label1DblClick();
  const FakeForms::VersionDialog& d = rig.forms.versionDialog;
  EXPECT_TRUE(d.window.visible);
  EXPECT_EQ(d.window.caption, VersionListCaption("CHANGED LABEL", BuildTime(), BuildDate()));
  EXPECT_EQ(d.listBox1.lines, VersionListLines(rig->images));
  rig->Form4->Button1Click();
  EXPECT_FALSE(d.window.visible);
  rig->Form1->Label1DblClick();  // shown again: rebuilt, not appended to
  EXPECT_EQ(d.listBox1.lines, VersionListLines(rig->images));
}

TEST(LoaderHandlers, ChangePortGivesTheToolBorderOnceAndKeepsAnOpenDialog) {
  FlowOptions options;
  options.identity = kLoaderIdentity;
  options.ports = kThreePorts;
  FlowRig rig(options);
  FakeForms::Loader& l = rig.forms.loader;
  // A position unlike the dialog's own, so the checks below show that the dialog is moved to where
  // the Loader window is.
  l.window.position = {183, 150};
  // Leftovers of an earlier run: opening the dialog must bring back the prompt, clear the board
  // text and set the bar to 0.
  l.label1.text = "Successfully updated";
  l.label6.text = "board";
  l.progressBar1.position = 40;
  rig->Form6->ChangePort1Click();
  FakeForms::PortDialog& d = rig.forms.portDialog;
  EXPECT_EQ(d.window.toolBorders, 1);
  EXPECT_EQ(d.window.position.left, 183);
  EXPECT_EQ(d.window.position.top, 150);
  EXPECT_TRUE(d.window.visible);
  EXPECT_EQ(d.comboBox1.current, 0);
  EXPECT_EQ(l.label1.text, kLoaderPrompt);
  EXPECT_EQ(l.label6.text, "");
  EXPECT_EQ(l.progressBar1.position, 0);

  // Moves the selection away from the filled-in value 0. A click while the dialog is visible must
  // leave 2 alone, and only a click after it was closed fills the list again and returns to 0.
  d.comboBox1.current = 2;  // the user's choice, not yet confirmed
  rig->Form6->ChangePort1Click();
  EXPECT_EQ(d.window.toolBorders, 1);
  EXPECT_EQ(d.comboBox1.current, 2);
  d.window.visible = false;  // closed; a later click shows it refilled
  rig->Form6->ChangePort1Click();
  EXPECT_EQ(d.window.toolBorders, 1);
  EXPECT_EQ(d.comboBox1.current, 0);
}

// The controls go back to idle without waiting for the run: Start is enabled and takes the focus,
// and Abort is disabled. The run itself only learns of the stop through AbortRequested.
TEST(LoaderHandlers, AbortIsIdleAtOnceWithARedBar) {
  FlowRig rig(kLoaderIdentity);
  FakeForms::Loader& l = rig.forms.loader;
  rig->presenter.ShowBusyControls();
  rig->Form6->Button2Click();
  EXPECT_TRUE(l.button1.enabled);
  EXPECT_EQ(l.button1.focused, 1);
  EXPECT_FALSE(l.button2.enabled);
  EXPECT_EQ(l.progressBar1.state, BarState::Error);
  EXPECT_EQ(rig->protocol.AbortRequested.load(), 1);
}

TEST(UpgradeHandlers, SerialPortShowsTheDialogAndStopIsIdleAtOnce) {
  FlowOptions options;
  options.identity = kUpgradeIdentity;
  options.ports = kThreePorts;
  FlowRig rig(options);
  rig->Form5->SerialPort1Click();
  EXPECT_TRUE(rig.forms.portDialog.window.visible);
  // The tool border belongs to the Loader's way of opening the dialog; from this window the count
  // stays 0.
  EXPECT_EQ(rig.forms.portDialog.window.toolBorders, 0);
  EXPECT_EQ(rig.forms.portDialog.comboBox1.items.size(), 3u);

  rig->presenter.ShowBusyControls();
  rig->Form5->Button2Click();
  EXPECT_TRUE(rig.forms.upgrade.button1.visible);
  EXPECT_FALSE(rig.forms.upgrade.button2.visible);
  EXPECT_EQ(rig->protocol.AbortRequested.load(), 1);
}

TEST(UpgradeHandlers, StartSetsTheOverallBarBackToZero) {
  FlowRig rig("QAJ QIV 1.0");
  FakeBar& overall = rig.forms.upgrade.progressBar2;
  // A value other than 0, so that the reset can be seen. The maximum is one more than the number
  // MarkPresentImages returns.
  overall.position = 3;  // where the last run left it
  rig->Form5->Button1Click();  // no port opens: the run ends at once
  EXPECT_EQ(overall.position, 0);
  EXPECT_EQ(overall.max, rig->images.MarkPresentImages() + 1);
}

TEST(FrontClose, TheFrontWindowStoresItsPortAndEndsTheProgram) {
  for (const char* identity : {kUpdaterIdentity, kUpgradeIdentity, kLoaderIdentity}) {
    SCOPED_TRACE(identity);
    FlowRig rig(identity);
    // Changed after start-up, so the stored "-1" must come from the current selection and not from
    // the setting that was read.
    rig->protocol.SelectedPort = -1;
    rig->Front().view->Close();
    EXPECT_TRUE(rig->ShuttingDown());
    EXPECT_EQ(rig.host.quits, 1);
    EXPECT_EQ(rig.StoredPort(), "-1");
    // Taken after the close, so any pump by the start handlers below shows up as a difference.
    const int pumps = rig.host.pumps;
    rig.forms.main.window.onClose = nullptr;
    // No run starts once the window is closing.
    if (rig->Form6) rig->Form6->Button1Click();
    if (rig->Form5) rig->Form5->Button1Click();
    // Form1 exists in each variant, so a null check is not enough here; its start button is used
    // only where it is the front window.
    if (rig->Variant() == WindowVariant::Updater) rig->Form1->Button1Click();
    EXPECT_TRUE(rig.opened.empty());
    EXPECT_EQ(rig.host.pumps, pumps);
  }
}

// Some waits consume a stop without ending the run (the record and entry
// waits): a closing window asks again at every pump.
TEST(FrontClose, AClosingWindowAsksTheRunToStopAtEveryPump) {
  FlowRig rig(kUpdaterIdentity);
  rig->Front().view->Close();
  for (int wait = 0; wait < 2; ++wait) {
    // The first pass reads the request made by Close. The second reads the one PumpWait made after
    // the exchange had cleared it, which shows that a consumed request comes back.
    EXPECT_EQ(rig->protocol.AbortRequested.exchange(0), 1);  // as a wait consumes it
    rig->protocol.PumpWait(1);
  }
}

// Form1 also exists behind the Loader, but closing it must neither end the program nor write the
// port. The empty stored value shows that the selection 7 was not saved.
TEST(FrontClose, TheHiddenMainWindowStoresNothing) {
  FlowRig rig(kLoaderIdentity);
  rig->protocol.SelectedPort = 7;
  rig->Form1->FormClose();
  EXPECT_FALSE(rig->ShuttingDown());
  EXPECT_EQ(rig.StoredPort(), "");
}

}  // namespace
}  // namespace orvanel::fronttest
