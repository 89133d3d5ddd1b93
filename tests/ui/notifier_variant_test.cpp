// The notifier by variant and switch, and the outcomes it is handed.
#include <gtest/gtest.h>

#include "ui_support.h"

namespace orvanel::uitest {
namespace {

// One start of the program; open tells whether that start is expected to create the notifier and
// hold its port.
struct NotifierCase {
  const char* identity;
  std::vector<std::string> arguments;
  bool open;
};

TEST(NotifierByVariant, PortHeldOnlyByUpdaterAndUpgradeWithTheSwitch) {
  // The switch is a backslash with P in either case, and it counts only as the first argument:
  // "/P" and a switch placed after "-x" leave the notifier closed. The loader ignores it
  // altogether.
  const NotifierCase cases[] = {
      {kUpdaterIdentity, {"\\P"}, true},   {kUpdaterIdentity, {"\\p"}, true},
      {kUpdaterIdentity, {}, false},       {kUpdaterIdentity, {"/P"}, false},
      {kUpdaterIdentity, {"-x", "\\P"}, false},
      {kUpgradeIdentity, {"\\P"}, true},   {kUpgradeIdentity, {}, false},
      {kLoaderIdentity, {"\\P"}, false},
  };
  for (const NotifierCase& c : cases) {
    SCOPED_TRACE(std::string(c.identity) + " " + (c.arguments.empty() ? "" : c.arguments[0]));
    AppOptions options;
    options.identity = c.identity;
    options.arguments = c.arguments;
    // A port that was free just before the start makes the PortTaken check below speak for this
    // application alone.
    options.notifierPort = FreeUdpPort();
    TestApp app(options);
    AppContext& ctx = app.Create();
    EXPECT_EQ(ctx.flow().notifier != nullptr, c.open);
    EXPECT_EQ(testing::PortTaken(options.notifierPort), c.open);
    EXPECT_TRUE(ctx.StartupError().empty());
  }
}

// The third argument of ShowOutcome is the code that arrives. Codes 1 and 0 give a count of two,
// and the ShowStatus call between them and the checks adds nothing.
TEST(NotifierByVariant, EveryOutcomeHandsItsCodeFirst) {
  AppOptions options;
  options.identity = kUpdaterIdentity;
  options.arguments = {"\\P"};
  TestApp app(options);
  AppContext& ctx = app.Create();
  ASSERT_NE(ctx.flow().notifier, nullptr);
  ctx.flow().presenter.ShowOutcome(" Program Ok ", clGreen, 1);
  EXPECT_EQ(ctx.flow().notifier->OutcomeCount(), 1u);
  EXPECT_EQ(ctx.flow().notifier->LastOutcome(), 1);
  ctx.flow().presenter.ShowOutcome(" not Response ", clRed, 0);
  ctx.flow().presenter.ShowStatus("Search Device", clBlack);  // not an outcome
  EXPECT_EQ(ctx.flow().notifier->OutcomeCount(), 2u);
  EXPECT_EQ(ctx.flow().notifier->LastOutcome(), 0);
}

}  // namespace
}  // namespace orvanel::uitest
