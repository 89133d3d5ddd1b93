// Device search end to end: the real driver on a pty against the simulated device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "support/protocol_harness.h"
#include "support/plain_holder.h"
#include "serial/port_names.h"

namespace orvanel::testing {
namespace {

using devsim::Failure;

// A pty cannot show modem lines: the real device, with the last state the
// driver gave each line noted down.
struct ModemLines {
  // Empty until the driver first sets the line, so a line that was never touched differs from one
  // that was switched off.
  std::optional<bool> dtr;
  std::optional<bool> rts;
};

// Passes each call on to the real device and notes the DTR and RTS states on the way, so the
// driver works on the pty as usual while the test can see what it asked for.
class WatchedDevice : public SerialDevice {
 public:
  WatchedDevice(std::unique_ptr<SerialDevice> real, ModemLines& lines) : real_(std::move(real)), lines_(lines) {}
  bool Write(const std::uint8_t* bytes, std::size_t count) override { return real_->Write(bytes, count); }
  long Read(std::uint8_t* buffer, std::size_t capacity) override { return real_->Read(buffer, capacity); }
  bool WaitReadable(int timeoutMs) override { return real_->WaitReadable(timeoutMs); }
  bool Flush() override { return real_->Flush(); }
  void SetDtr(bool on) override {
    lines_.dtr = on;
    real_->SetDtr(on);
  }
  void SetRts(bool on) override {
    lines_.rts = on;
    real_->SetRts(on);
  }
  bool LineLost() const override { return real_->LineLost(); }

 private:
  std::unique_ptr<SerialDevice> real_;
  ModemLines& lines_;
};

TEST(Search, OpensTheLineTheWayTheBootloaderExpects) {
  Rig rig(OneController(Controller(0x43, 9, 2, 1)));
  ModemLines lines;
  std::optional<LineSettings> asked;
  // Has to be in place before Search, which opens the port. The settings are noted before the open
  // is tried, and a failed open is handed back as null with the failure already filled in by
  // OpenSerialDevice.
  rig.ports.SetDeviceOpener([&](const std::string& path, const LineSettings& settings, OpenFailure& failure,
                                const ErrorBoxFn& errorBox, std::string* detail) -> std::unique_ptr<SerialDevice> {
    asked = settings;
    auto real = OpenSerialDevice(path, settings, failure, errorBox, detail);
    if (!real) return nullptr;
    return std::make_unique<WatchedDevice>(std::move(real), lines);
  });
  ASSERT_EQ(rig.Search(), 0);
  // Win32 codes: no parity 0, two stop bits 2.
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(asked->baudRate, 115200u);
  EXPECT_EQ(asked->dataBits, 8);
  EXPECT_EQ(asked->parityCode, 0);
  EXPECT_EQ(asked->stopBitCode, 2);
  // And so the line got them (a pty shows its speed and stop bits only).
  const auto line = rig.device.Line();
  // The checks below dereference the optional, so the test must stop here if the line gave no
  // settings.
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->baud, 115200u);
  EXPECT_EQ(line->stop_bits, 2);
  EXPECT_FALSE(line->hardware_flow);
  // Holds only if the driver switched the line off explicitly: an optional that was never set does
  // not equal one holding false.
  EXPECT_EQ(lines.dtr, std::optional<bool>(false));
  EXPECT_EQ(lines.rts, std::optional<bool>(false));
}

TEST(Search, SendsTheSearchByteOfTheFrontWindow) {
  struct Case {
    WindowVariant front;
    std::uint8_t loaderFlag;
    std::uint8_t expected;
  };
  // The loader flag counts on the Loader window, where it turns 0xC2 into 0xC6. Upgrade sends 0xC5
  // even with the flag at 1.
  const Case cases[] = {
      {WindowVariant::Updater, 0, 0xC2},
      {WindowVariant::Loader, 0, 0xC2},
      {WindowVariant::Loader, 1, 0xC6},
      {WindowVariant::Upgrade, 1, 0xC5},
  };
  for (const Case& c : cases) {
    auto controller = Controller(0x43, 9, 2, 1);
    controller.search_bytes = {c.expected};  // deaf to every other byte
    Rig rig(OneController(controller), c.front);
    rig.proto.LoaderSearchFlag = c.loaderFlag;
    EXPECT_EQ(rig.Search(), 0) << int(c.expected);
    // front() on an empty list is undefined, so a run without any byte must end here. The check
    // after it also rules out a wrong byte sent before the right one, which the deaf device would
    // have ignored.
    ASSERT_FALSE(rig.CommandBytes().empty());
    EXPECT_EQ(rig.CommandBytes().front(), c.expected);
    EXPECT_EQ(rig.proto.Parser.Identity.FamilyCode, 0x43);
  }
}

TEST(Search, ShowsTriesOnTheMainWindowAndACountdownElsewhere) {
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)));
    EXPECT_EQ(rig.Search(), 0);
    EXPECT_TRUE(rig.status.Showed(1, "Try 0"));
    EXPECT_EQ(rig.bar.state, BarState::Normal);
    // The bar is back at its start once the search has succeeded, whatever it showed during the
    // tries.
    EXPECT_EQ(rig.bar.position, 0);
    EXPECT_EQ(rig.status.panels[0], "COM5");
    EXPECT_TRUE(rig.presenter.busy);  // the run goes on into programming
  }
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)), WindowVariant::Loader);
    EXPECT_EQ(rig.Search(), 0);
    EXPECT_EQ(rig.presenter.events.size() > 0, true);
    EXPECT_EQ(rig.bar.positions.at(1), 100);  // counts down from 100
    bool searchText = false;
    for (const auto& e : rig.presenter.events) searchText |= e.kind == "status" && e.text == "Search Device";
    EXPECT_TRUE(searchText);
  }
}

// One command byte goes out per try, and tries are numbered from 0, so 100 bytes end with "Try
// 99". The result is -2, and the user learns of it through the status panel alone: no outcome is
// presented, but busy is cleared.
TEST(Search, GivesUpAfter100UnansweredTries) {
  auto controller = Controller(0x43, 9, 2, 1);
  controller.search_bytes = {};  // never answers
  Rig rig(OneController(controller));
  EXPECT_EQ(rig.Search(), -2);
  EXPECT_EQ(rig.CommandBytes().size(), 100u);
  EXPECT_EQ(rig.status.panels[1], "Device not Found");
  EXPECT_TRUE(rig.status.Showed(1, "Try 99"));
  EXPECT_FALSE(rig.presenter.busy);
  EXPECT_TRUE(rig.presenter.Outcomes().empty());
}

TEST(Search, RefusesAPortThatIsNotUsable) {
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)));
    // With no port selected, the search ends before anything is opened or sent. It gives the same
    // -1 as a port that fails to open, but without an outcome, and the port panel shows dashes.
    rig.proto.SelectedPort = -1;
    EXPECT_EQ(rig.Search(), -1);
    EXPECT_TRUE(rig.presenter.Outcomes().empty());
    EXPECT_EQ(rig.status.panels[0], "-----");
    EXPECT_FALSE(rig.presenter.busy);
    EXPECT_TRUE(rig.CommandBytes().empty());
  }
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)));
    // The port number is valid here, but its path leads nowhere, so the open itself fails. This
    // time the user is told, and the driver keeps the reason for the port.
    rig.ports.SetPathResolver([](int) { return std::string("/nonexistent/tty"); });
    EXPECT_EQ(rig.Search(), -1);
    EXPECT_EQ(rig.presenter.LastOutcome(), "Invalid Port Com");
    EXPECT_EQ(rig.presenter.Outcomes().back().colour, clRed);
    EXPECT_EQ(rig.ports.LastOpenFailure(kRigPort), OpenFailure::NoSuchDevice);
  }
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)));
    PortDriver otherProgram;
    // Both drivers resolve to the same pty, so the second open meets the lock of the first.
    otherProgram.SetPathResolver([&rig](int) { return rig.device.SlavePath(); });
    ASSERT_NE(otherProgram.PortOpen(kRigPort, 115200, 0, 2, 8, 0), nullptr);
    EXPECT_EQ(rig.Search(), -1);
    EXPECT_EQ(rig.presenter.LastOutcome(), "Invalid Port Com");
    EXPECT_EQ(rig.ports.LastOpenFailure(kRigPort), OpenFailure::Busy);
    EXPECT_EQ(rig.presenter.Count("detail"), 0);  // a lock says nothing about who holds it
    otherProgram.PortClose(kRigPort);
  }
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)));
    // Unlike the other driver above, this holder can be named: the search adds a detail event with
    // the process name and pid to the usual outcome.
    PlainHolder holder(rig.device.SlavePath());
    ASSERT_TRUE(holder.ok());
    EXPECT_EQ(rig.Search(), -1);
    EXPECT_EQ(rig.presenter.LastOutcome(), "Invalid Port Com");
    // Exactly one detail event must exist, or find_if below could return end() and the dereference
    // would be invalid.
    ASSERT_EQ(rig.presenter.Count("detail"), 1);
    const auto detail = std::find_if(rig.presenter.events.begin(), rig.presenter.events.end(),
                                     [](const ShownEvent& e) { return e.kind == "detail"; });
    // The expected text joins the COM name, the path that was last tried and the holder's own pid,
    // so it fits whichever pty and process this run got.
    EXPECT_EQ(detail->text, ComName(kRigPort) + " (" + rig.ports.LastOpenPath(kRigPort) +
                                                    ") is in use by plainholder (pid " +
                                                    std::to_string(holder.pid()) + ")");
  }
}

TEST(Search, StopEndsTheSearchWithUserAbort) {
  auto controller = Controller(0x43, 9, 2, 1);
  // A device that never answers keeps the search running until the stop arrives.
  controller.search_bytes = {};
  Rig rig(OneController(controller));
  rig.onPump = [](Rig& r) {
    // Equality makes the request exactly once. With >= a later pump could set it again, and the
    // check for 0 below would no longer show that the search consumed it.
    if (r.pumps == 30) r.proto.AbortRequested = 1;
  };
  EXPECT_EQ(rig.Search(), -3);
  EXPECT_EQ(rig.presenter.LastOutcome(), " User Abort !! ");
  EXPECT_EQ(rig.proto.AbortRequested, 0);  // consumed
  // A full search sends 100 bytes, so fewer means the stop cut it short.
  EXPECT_LT(rig.CommandBytes().size(), 100u);
}

TEST(Search, GarbageBeforeTheIdentityIsHarmless) {
  // One of the garbage bytes, 0x42, is itself a family code in other tests. Reading 0x48 and
  // version 9 afterwards shows that the parser did not take the stray byte for the start of an
  // identity.
  Rig rig(OneController(Controller(0x48, 9, 2, 1), {Failure::Garbage({0x13, 0x77, 0x00, 0x42}, 3)}));
  EXPECT_EQ(rig.Search(), 0);
  EXPECT_EQ(rig.proto.Parser.Identity.FamilyCode, 0x48);
  EXPECT_EQ(rig.proto.Parser.Identity.BootloaderVersion, 9);
}

}  // namespace
}  // namespace orvanel::testing
