// Device search end to end: the real driver on a pty against the simulated device.
#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/protocol_harness.h"
#include "serial/plain_holder.h"
#include "serial/port_names.h"

namespace orvanel::testing {
namespace {

using devsim::Failure;

TEST(Search, SendsTheSearchByteOfTheFrontWindow) {
  struct Case {
    FrontWindow front;
    std::uint8_t loaderFlag;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {FrontWindow::Main, 0, 0xC2},
      {FrontWindow::Loader, 0, 0xC2},
      {FrontWindow::Loader, 1, 0xC6},
      {FrontWindow::Upgrade, 1, 0xC5},
  };
  for (const Case& c : cases) {
    auto controller = Controller(0x43, 9, 2, 1);
    controller.search_bytes = {c.expected};  // deaf to every other byte
    Rig rig(OneController(controller), c.front);
    rig.proto.LoaderSearchFlag = c.loaderFlag;
    EXPECT_EQ(rig.Search(), 0) << int(c.expected);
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
    EXPECT_EQ(rig.bar.position, 0);
    EXPECT_EQ(rig.status.panels[0], "COM5");
    EXPECT_TRUE(rig.presenter.busy);  // the run goes on into programming
  }
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)), FrontWindow::Loader);
    EXPECT_EQ(rig.Search(), 0);
    EXPECT_EQ(rig.presenter.events.size() > 0, true);
    EXPECT_EQ(rig.bar.positions.at(1), 100);  // counts down from 100
    bool searchText = false;
    for (const auto& e : rig.presenter.events) searchText |= e.kind == "status" && e.text == "Search Device";
    EXPECT_TRUE(searchText);
  }
}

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
    rig.proto.SelectedPort = -1;
    EXPECT_EQ(rig.Search(), -1);
    EXPECT_TRUE(rig.presenter.Outcomes().empty());
    EXPECT_EQ(rig.status.panels[0], "-----");
    EXPECT_FALSE(rig.presenter.busy);
    EXPECT_TRUE(rig.CommandBytes().empty());
  }
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)));
    rig.ports.SetPathResolver([](int) { return std::string("/nonexistent/tty"); });
    EXPECT_EQ(rig.Search(), -1);
    EXPECT_EQ(rig.presenter.LastOutcome(), "Invalid Port Com");
    EXPECT_EQ(rig.presenter.Outcomes().back().colour, clRed);
    EXPECT_EQ(rig.ports.LastOpenFailure(kRigPort), OpenFailure::NoSuchDevice);
  }
  {
    Rig rig(OneController(Controller(0x43, 9, 2, 1)));
    PortDriver otherProgram;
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
    PlainHolder holder(rig.device.SlavePath());
    ASSERT_TRUE(holder.ok());
    EXPECT_EQ(rig.Search(), -1);
    EXPECT_EQ(rig.presenter.LastOutcome(), "Invalid Port Com");
    ASSERT_EQ(rig.presenter.Count("detail"), 1);
    const auto detail = std::find_if(rig.presenter.events.begin(), rig.presenter.events.end(),
                                     [](const ShownEvent& e) { return e.kind == "detail"; });
    EXPECT_EQ(detail->text, ComName(kRigPort) + " (" + rig.ports.LastOpenPath(kRigPort) +
                                                    ") is in use by plainholder (pid " +
                                                    std::to_string(holder.pid()) + ")");
  }
}

TEST(Search, StopEndsTheSearchWithUserAbort) {
  auto controller = Controller(0x43, 9, 2, 1);
  controller.search_bytes = {};
  Rig rig(OneController(controller));
  rig.onPump = [](Rig& r) {
    if (r.pumps == 30) r.proto.AbortRequested = 1;
  };
  EXPECT_EQ(rig.Search(), -3);
  EXPECT_EQ(rig.presenter.LastOutcome(), " User Abort !! ");
  EXPECT_EQ(rig.proto.AbortRequested, 0);  // consumed
  EXPECT_LT(rig.CommandBytes().size(), 100u);
}

TEST(Search, GarbageBeforeTheIdentityIsHarmless) {
  Rig rig(OneController(Controller(0x48, 9, 2, 1), {Failure::Garbage({0x13, 0x77, 0x00, 0x42}, 3)}));
  EXPECT_EQ(rig.Search(), 0);
  EXPECT_EQ(rig.proto.Parser.Identity.FamilyCode, 0x48);
  EXPECT_EQ(rig.proto.Parser.Identity.BootloaderVersion, 9);
}

}  // namespace
}  // namespace orvanel::testing
