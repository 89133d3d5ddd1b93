/*
 * Tests the UDP notifier by its effect on a real port. Each test takes a free port, starts the
 * notifier through StartUdpNotifier or on a UdpNotifier directly, and asks PortTaken whether
 * something now holds the port. The last test also sends datagrams and checks that they leave the
 * outcome count alone.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "notify/udp_notifier.h"
#include "support/udp_probe.h"

namespace orvanel {
namespace {

using testing::Family;
using testing::FreePort;
using testing::PortTaken;

struct SwitchCase {
  std::vector<std::string> arguments;
  bool starts;
};

TEST(StartUdpNotifier, OnlyTheFirstArgumentSwitchOpensThePort) {
  // The match covers the whole argument and only the first position: {"x", "\\P"} starts nothing,
  // {"\\P", "x"} does. The letter may be in either case.
  const SwitchCase cases[] = {
      {{"\\P"}, true},       {{"\\p"}, true},  {{}, false},          {{"/P"}, false},
      {{"\\Px"}, false},     {{"P"}, false},   {{"x", "\\P"}, false}, {{"\\P", "x"}, true},
  };
  for (const SwitchCase& c : cases) {
    const std::uint16_t port = FreePort();
    NotifierStart start = StartUdpNotifier(c.arguments, port);
    // A missing switch is no error: the error stays 0 and the notifier null, so only both fields
    // together tell "not asked for" from "failed".
    EXPECT_EQ(start.error, 0);
    EXPECT_EQ(start.notifier != nullptr, c.starts) << c.arguments.size();
    EXPECT_EQ(PortTaken(port), c.starts);
    start.notifier.reset();
    EXPECT_FALSE(PortTaken(port)) << "released with the notifier";
  }
}

TEST(StartUdpNotifier, TakenPortIsAnErrorAndLeavesNothingOpen) {
  const std::uint16_t port = FreePort();
  testing::PortHolder other(port);
  // Without a port that is really held, the start below would succeed.
  ASSERT_TRUE(other.Holding());
  NotifierStart start = StartUdpNotifier({"\\P"}, port);
  EXPECT_EQ(start.notifier, nullptr);
  EXPECT_EQ(start.error, EADDRINUSE);
  EXPECT_NE(NotifierErrorText(port, start.error).find(std::to_string(port)), std::string::npos);
}

TEST(UdpNotifier, HoldsBothFamiliesWhereTheSystemHasThem) {
  const std::uint16_t port = FreePort();
  UdpNotifier notifier(port);
  ASSERT_EQ(notifier.Start(), 0);
  EXPECT_TRUE(notifier.Active());
  EXPECT_TRUE(PortTaken(port, Family::IPv4));
  if (testing::IPv6Available()) {
    EXPECT_TRUE(PortTaken(port, Family::IPv6));
  }
  EXPECT_EQ(notifier.Start(), 0) << "a second start keeps the endpoints";
}

TEST(UdpNotifier, OutcomesAreNotedAndDatagramsChangeNothing) {
  const std::uint16_t port = FreePort();
  UdpNotifier notifier(port);
  ASSERT_EQ(notifier.Start(), 0);
  // Far more than the receive buffer holds: nobody reads, the system drops the rest.
  const std::vector<char> payload(1400, 'x');
  for (int i = 0; i < 2000; ++i) testing::SendDatagram(port, payload.data(), 1400);
  EXPECT_EQ(notifier.OutcomeCount(), 0u);
  notifier.NotifyOutcome(0);
  notifier.NotifyOutcome(1);
  EXPECT_EQ(notifier.OutcomeCount(), 2u);
  EXPECT_EQ(notifier.LastOutcome(), 1);
  EXPECT_TRUE(notifier.Active());
  EXPECT_TRUE(PortTaken(port));
}

}  // namespace
}  // namespace orvanel
