// Whole runs from the front windows' start buttons, on fake views, against
// the simulated device on a pty.
#include <gtest/gtest.h>

#include "config.h"
#include "device.h"
#include "fake_views.h"
#include "support/pty_pair.h"
#include "support/sim_devices.h"

namespace orvanel::fronttest {
namespace {

using testing::Device26K80;

// Holds the simulated device and the rig together. Members are destroyed from the last up, so the
// flow ends before the device it talks to, and the chain's image set outlives both.
class FlowRun : public ::testing::Test {
 protected:
  // Must be called first in each test, since the device and the rig do not exist before it. It
  // returns void because ASSERT_EQ leaves the function with a plain return.
  void Start(const char* identity, devsim::DeviceConfig config,
             const GeneratedImageSet* set = nullptr) {
    device_ = std::make_unique<devsim::Device>(std::move(config));
    ASSERT_EQ(device_->Start(), 0);
    FlowOptions options;
    options.identity = identity;
    options.imageSet = set;
    const std::string path = device_->SlavePath();
    // Port index 0 leads to the device and any other index to an empty path. The path is copied
    // into the lambda, as the local string is gone by the time a port is opened.
    options.portPaths = [path](int index) { return index == 0 ? path : std::string(); };
    rig_ = std::make_unique<FlowRig>(options);
  }
  int Frames() const {
    return device_->Inspect([](const devsim::Engine& e) { return e.FramesCounted(); });
  }
  int Identities() const {
    return device_->Inspect(
        [](const devsim::Engine& e) { return e.Controller(0).identities_sent; });
  }
  bool AllWritten() const {
    return device_->Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); });
  }
  // Runs `action` once from inside the event pump, when `frames` frames reached the device.
  void DuringRun(int frames, std::function<void()> action) {
    // The flag lives inside the stored lambda, which is mutable so that it lasts from pump to
    // pump. It is set before the action because the action may pump events itself and would
    // otherwise start again. The test is for at least the wanted number of frames, since several
    // can arrive between two pumps.
    rig_->host.onPump = [this, frames, action, done = false]() mutable {
      if (done || Frames() < frames) return;
      done = true;
      action();
    };
  }
  // A QIV device of two controllers, PIC18F26K80 first, with an image set of their two images.
  void StartChain() {
    // The identity must come from the same set that is passed on, so that the window variant and
    // the images belong together.
    Start(chain_.Set().buildIdentity, testing::Chain26K80And25K80(), &chain_.Set());
  }
  FlowRig& Rig() { return *rig_; }

  testing::ChainImageSet chain_;
  std::unique_ptr<devsim::Device> device_;
  std::unique_ptr<FlowRig> rig_;
};

TEST_F(FlowRun, LoaderUpdateProgramsTheDeviceAndShowsGreen) {
  Start(kLoaderIdentity, Device26K80());
  // Returns when the whole run is over, so the outcome can be checked straight after it.
  Rig()->Form6->Button1Click();
  const FakeForms::Loader& l = Rig().forms.loader;
  EXPECT_EQ(l.label1.text, "Successfully updated");
  EXPECT_EQ(l.label1.colour, clGreen);
  EXPECT_EQ(l.label7.text, "0x09");
  EXPECT_TRUE(l.button1.enabled);
  EXPECT_FALSE(l.button2.enabled);
  EXPECT_GT(Rig().host.pumps, 0) << "every wait pumps the toolkit's events";
  EXPECT_TRUE(AllWritten());
}

// Covers two things inside one run: the abort must free the start button at once, and a second
// start must have no effect while the first click is still on the stack.
TEST_F(FlowRun, LoaderAbortAndASecondStartInsideTheRun) {
  Start(kLoaderIdentity, Device26K80());
  bool idleAtOnce = false;
  DuringRun(5, [&] {
    Rig()->Form6->Button2Click();
    // Read inside the pump, right after the abort. After the run the button would be enabled
    // anyway, and the check would say nothing about the moment.
    idleAtOnce = Rig().forms.loader.button1.enabled;
    Rig()->Form6->Button1Click();  // the running click has not returned: ignored
  });
  Rig()->Form6->Button1Click();
  EXPECT_TRUE(idleAtOnce);
  EXPECT_EQ(Rig().forms.loader.label1.text, " User Abort !! ");
  EXPECT_EQ(Rig().forms.loader.label1.align, TextAlign::Centre);
  // One identity means that one run reached the device. A nested start that was not ignored would
  // have asked for another.
  EXPECT_EQ(Identities(), 1);
  EXPECT_FALSE(Rig()->Form6->Running());
}

TEST_F(FlowRun, LoaderWithoutAPortAsksForANewOneInRed) {
  Start(kLoaderIdentity, Device26K80());
  // Set after the forms exist, so that it replaces whatever port start-up selected. A working
  // device is attached, and the zero identities below show that the run stopped before using it.
  Rig()->protocol.SelectedPort = -1;
  Rig()->Form6->Button1Click();
  EXPECT_EQ(Rig().forms.loader.label1.text, kPortNotValid);
  EXPECT_EQ(Rig().forms.loader.label1.colour, clRed);
  EXPECT_TRUE(Rig().forms.loader.label1.bold);
  EXPECT_EQ(Identities(), 0);
}

TEST_F(FlowRun, MainStopHidesItselfAndTheRunEndsInUserAbort) {
  Start(kUpdaterIdentity, Device26K80());
  FakeForms::Main& m = Rig().forms.main;
  bool updateBack = true;
  DuringRun(5, [&] {
    Rig()->Form1->Button2Click();
    // Sampled during the run. It starts as true, so the check below also fails if the action never
    // ran.
    updateBack = m.button1.visible;
  });
  Rig()->Form1->Button1Click();
  EXPECT_FALSE(updateBack) << "Update comes back only with the outcome";
  EXPECT_EQ(m.label2.text, " User Abort !! ");
  EXPECT_EQ(m.label2.back, clRed);
  EXPECT_TRUE(m.button1.visible);
  EXPECT_FALSE(m.button2.visible);
}

TEST_F(FlowRun, ClosingTheFrontWindowMidRunStopsItAndStoresThePort) {
  Start(kUpdaterIdentity, Device26K80());
  // Goes through the window's close hook, the same path a user's close takes, while the click on
  // Button1 is still running below it.
  DuringRun(5, [&] { Rig().forms.main.window.Close(); });
  Rig()->Form1->Button1Click();
  EXPECT_TRUE(Rig()->ShuttingDown());
  EXPECT_EQ(Rig().host.quits, 1);
  // Shows that the close really cut the programming short and did not just wait for it to finish.
  EXPECT_FALSE(AllWritten());
  EXPECT_EQ(Rig().StoredPort(), "0");
  EXPECT_FALSE(Rig()->Form1->Running());
}

// START programs each controller of a multi-image device in one press.
TEST_F(FlowRun, UpgradeStartLoopsOverTheChain) {
  StartChain();
  Rig()->Form5->Button1Click();
  const FakeForms::Upgrade& u = Rig().forms.upgrade;
  EXPECT_TRUE(u.progressBar2.visible);
  // For two controllers the bar runs to 3. The next test sees it at 2 after the first controller,
  // and here it must reach the end.
  EXPECT_EQ(u.progressBar2.max, 3);
  EXPECT_EQ(u.progressBar2.position, 3);
  EXPECT_EQ(Rig().forms.upgrade.statusBar1.panels.at(1), "Program OK");
  EXPECT_TRUE(u.button1.visible);
  EXPECT_FALSE(u.button2.visible);
  EXPECT_TRUE(AllWritten());
}

// Closed in the pause after the first controller: START searches no more.
TEST_F(FlowRun, UpgradeClosedBetweenControllersEndsTheLoop) {
  StartChain();
  bool closed = false;
  Rig().host.onPump = [this, &closed] {
    // Waits for the first controller's outcome. Reading with [] is harmless before the panel has
    // been written, as it then yields an empty text.
    if (closed || Rig().forms.upgrade.statusBar1.panels[1] != "Program OK") return;
    // Set before the close, so that a pump started by the close does not enter this branch again.
    closed = true;
    Rig().forms.upgrade.window.Close();
  };
  Rig()->Form5->Button1Click();
  // Fatal because the checks after it mean nothing unless the window was closed during the run.
  ASSERT_TRUE(closed);
  EXPECT_EQ(Rig().forms.upgrade.statusBar1.panels[1], "Program OK");
  // A second controller would have moved the bar on to 3, so 2 shows that the loop ended after the
  // first.
  EXPECT_EQ(Rig().forms.upgrade.progressBar2.position, 2);
}

// The Loader's "not found" line is a plain status: black, regular and left.
TEST(FlowLoaderSearch, NoDeviceFoundIsAPlainBlackLine) {
  // A bare pty without the simulated device, so the test itself decides what the other side
  // answers.
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  FlowOptions options;
  options.identity = kLoaderIdentity;
  options.savedPort = "0";
  const std::string path = pty.slavePath();
  options.portPaths = [path](int index) { return index == 0 ? path : std::string(); };
  FlowRig rig(options);
  // Refused at once, the hundred search bytes take no time.
  rig.host.onPump = [&pty] {
    // Answers from inside the pump, when a byte has arrived. The flow is waiting in the same
    // thread, so nothing else could reply in time.
    if (!pty.Receive(1, 1).empty()) pty.Send({'N'});
  };
  rig->Form6->Button1Click();
  const FakeLabel& line = rig.forms.loader.label1;
  EXPECT_EQ(line.text, kDeviceNotFound);
  // Each property is checked because the same label also shows coloured, bold or centred outcomes,
  // and a search must not leave any of these styles on it.
  EXPECT_EQ(line.colour, clBlack);
  EXPECT_EQ(line.height, kLoaderRegularHeight);
  EXPECT_FALSE(line.bold);
  EXPECT_FALSE(line.italic);
  EXPECT_EQ(line.align, TextAlign::Left);
}

// A port that refuses the line settings shows the program's plain error box.
TEST(FlowPortErrors, RefusedLineSettingsReachTheHostAsAPlainErrorBox) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  FlowOptions options;
  options.identity = kUpdaterIdentity;
  const std::string path = pty.slavePath();
  options.portPaths = [path](int index) { return index == 0 ? path : std::string(); };
  FlowRig rig(options);
  // The port exists and can be opened, so the failure comes from the speed: 12345 is no standard
  // rate. The call gives null and reports the error through the host.
  EXPECT_EQ(rig->ports.PortOpen(0, 12345, 0, 2, 8, 0), nullptr);  // no such baud rate
  // Fatal because the box is indexed next. It also demands that one failure shows one box.
  ASSERT_EQ(rig.host.boxes.size(), 1u);
  EXPECT_EQ(rig.host.boxes[0].text, "Unable to configure the serial port");
  EXPECT_EQ(rig.host.boxes[0].caption, "Error");
  EXPECT_EQ(rig.host.boxes[0].style, BoxStyle::Plain);
}

}  // namespace
}  // namespace orvanel::fronttest
