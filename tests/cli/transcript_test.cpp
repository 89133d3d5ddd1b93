// Every event the console front end gives for a whole run, per window it
// stands in for, compared with a transcript kept beside the test.
#include "support/cli_device_rig.h"
#include "support/transcript.h"

namespace orvanel::cli {
namespace {

std::string TranscriptPath(const std::string& name) {
  return std::string(ORVANEL_SOURCE_DIR) + "/tests/cli/transcripts/" + name + ".txt";
}

// The pty's name changes from run to run.
std::vector<std::string> WithoutPath(std::vector<std::string> lines, const std::string& path) {
  for (std::string& line : lines) {
    for (std::size_t at = line.find(path); at != std::string::npos; at = line.find(path)) {
      line.replace(at, path.size(), "PTY");
    }
  }
  return lines;
}

struct TranscriptCase {
  const char* name;
  const char* variant;
  std::vector<devsim::Failure> failures;
};

TEST_F(CliDeviceTest, EachVariantReportsARunAsBefore) {
  const TranscriptCase cases[] = {
      {"updater_success", "updater", {}},
      {"updater_checksum_error", "updater", {devsim::Failure::Refuse(3, 5)}},
      {"loader_success", "loader", {}},
      {"loader_checksum_error", "loader", {devsim::Failure::Refuse(3, 5)}},
      {"upgrade_success", "upgrade", {}},
      {"upgrade_checksum_error", "upgrade", {devsim::Failure::Refuse(3, 5)}},
  };
  for (const TranscriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartDevice(Device26K80(c.failures));
    const CliRun run = RunOnDevice({"--json", "--variant", c.variant});
    testing::ExpectTranscript(TranscriptPath(c.name),
                              WithoutPath(run.Lines(), Device().SlavePath()));
  }
}

}  // namespace
}  // namespace orvanel::cli
