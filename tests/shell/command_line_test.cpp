// The notifier switch: "\P" as the first argument only.
#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace orvanel {
namespace {

// The whole argument must match, in either case of the letter: "\PX" fails, and so does "/P" with
// the wrong slash.
TEST(NotifierSwitch, OnlyTheFirstArgumentCounts) {
  struct Case {
    std::vector<std::string> arguments;
    bool expected;
  };
  const Case cases[] = {
      {{"\\P"}, true},
      {{"\\p"}, true},
      {{"\\P", "x"}, true},
      {{}, false},
      {{"/P"}, false},
      {{"x", "\\P"}, false},
      {{"\\PX"}, false},
      {{"\\"}, false},
      {{"P"}, false},
      {{""}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNotifierSwitch(c.arguments), c.expected)
        << (c.arguments.empty() ? std::string("(none)") : c.arguments.front());
  }
  // This overload skips the program name, so a count of 1 leaves no arguments even though the
  // array holds the switch.
  const char* argv[] = {"orvanel", "\\p"};
  EXPECT_TRUE(IsNotifierSwitch(2, argv));
  EXPECT_FALSE(IsNotifierSwitch(1, argv));
}

}  // namespace
}  // namespace orvanel
