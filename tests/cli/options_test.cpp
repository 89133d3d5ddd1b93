/*
 * Checks the command line at three depths: the parser alone, a whole RunCli call, and the reading
 * of one port argument. The parser reports through an ok flag, the options and an error text.
 * RunCli writes to string streams handed over in CliEnvironment, so standard output and standard
 * error are checked apart, together with the exit code.
 */
#include <gtest/gtest.h>

#include "cli_app.h"
#include "cli_options.h"
#include "record/exit_codes.h"

namespace orvanel::cli {
namespace {

TEST(ParseOptions, AcceptsEachOptionInBothForms) {
  const ParsedOptions a = ParseOptions({"--port", "COM3", "--json", "--variant", "upgrade"});
  // Stop here on a refusal: value() on an empty optional would throw and hide the parser's own
  // message.
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.options.action, Action::Update);
  EXPECT_EQ(a.options.port.value(), "COM3");
  EXPECT_TRUE(a.options.json);
  EXPECT_EQ(a.options.variant.value(), WindowVariant::Upgrade);

  const ParsedOptions b = ParseOptions({"--port=/dev/pts/7", "--quiet", "--variant=loader"});
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(b.options.port.value(), "/dev/pts/7");
  EXPECT_TRUE(b.options.quiet);
  EXPECT_EQ(b.options.variant.value(), WindowVariant::Loader);

  EXPECT_EQ(ParseOptions({"--list-ports"}).options.action, Action::ListPorts);
  EXPECT_EQ(ParseOptions({"--version"}).options.action, Action::Version);
  EXPECT_EQ(ParseOptions({"-h"}).options.action, Action::Help);
  // No --port leaves the field empty, so "not given" stays apart from every port name.
  EXPECT_FALSE(ParseOptions({}).options.port.has_value());
}

TEST(ParseOptions, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {"--port"},
      {"--port="},
      {"--variant", "main"},
      {"--variant"},
      {"--verbose"},
      // Options match whole words only.
      {"--portX", "COM3"},
      {"--logfile", "runs.jsonl"},
      {"--variants", "loader"},
      {"COM3"},
      {"--version", "--help"},
      {"--list-ports", "--version"},
      {"--quiet", "--json"},
      {"--log-required"},  // without --log it would promise nothing
  };
  for (const auto& args : bad) {
    const ParsedOptions parsed = ParseOptions(args);
    // front() needs at least one word in each list, so an empty command line has no place in this
    // table.
    EXPECT_FALSE(parsed.ok) << args.front();
    EXPECT_FALSE(parsed.error.empty());
  }
}

TEST(RunCli, UsageErrorsExitWith64AndSayWhy) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--port"}, {"--port", "ttyS0"}, {"--port", "COM0"}, {"--variant", "x"}};
  for (const auto& args : bad) {
    std::ostringstream out, err;
    CliEnvironment env;
    env.out = &out;
    env.err = &err;
    EXPECT_EQ(RunCli(args, env), kExitUsage) << args.back();
    // Standard output stays empty, so a script that reads it never takes an error text for a
    // result.
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("orvanel-cli: "), std::string::npos);
  }
}

TEST(RunCli, HelpListsTheExitCodes) {
  std::ostringstream out, err;
  CliEnvironment env;
  env.out = &out;
  env.err = &err;
  EXPECT_EQ(RunCli({"--help"}, env), kExitSuccess);
  EXPECT_NE(out.str().find(ExitCodeHelp()), std::string::npos);
  EXPECT_NE(out.str().find("--list-ports"), std::string::npos);
}

TEST(ParsePortArgument, ComNamesAndPaths) {
  // The index is the COM number less one: COM12 gives 11. COM0 gives -1, the same value as a name
  // that is no port at all.
  EXPECT_EQ(ParsePortArgument("COM1").index, 0);
  EXPECT_EQ(ParsePortArgument("com12").index, 11);
  EXPECT_TRUE(ParsePortArgument("COM12").path.empty());
  const PortArgument path = ParsePortArgument("/dev/pts/3");
  // A path has no number: the index is only a marker, and the text travels in path.
  EXPECT_EQ(path.index, kPathPortIndex);
  EXPECT_EQ(path.path, "/dev/pts/3");
  EXPECT_EQ(ParsePortArgument("COM0").index, -1);
  EXPECT_EQ(ParsePortArgument("pts3").index, -1);
}

}  // namespace
}  // namespace orvanel::cli
