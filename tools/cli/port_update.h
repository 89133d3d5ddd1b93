// One port's update from start to exit code: the port, protocol, image store
// and presenter of its own, the front window's run (update_run.h) on them, and
// its service record. orvanel-cli runs one of these, or one per port at once.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "cli_app.h"
#include "cli_event.h"
#include "cli_options.h"
#include "progress_line.h"
#include "record/exit_codes.h"
#include "record/run_record.h"
#include "shell/identity.h"

namespace orvanel::cli {

struct PortOutput {
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  // The progress view of plain output, given the run's sent-bytes counter;
  // empty or returning nullptr: no progress shown.
  std::function<std::unique_ptr<ProgressView>(std::function<std::uint64_t()>)> progress;
  // In a batch: the port as named, carried by every JSON event.
  std::string batchPort;
};

struct PortResult {
  int code = kExitUnexpected;
  RunRecord record;
};

// portText: the --port value, nullptr for the saved port. Appends the record
// to options.logPath when set.
PortResult UpdatePort(const Options& options, const std::string* portText,
                      const GeneratedImageSet& imageSet, WindowVariant variant,
                      const CliEnvironment& env, const PortOutput& output);

// Appends the record to options.logPath when set. A failed append is
// reported (on err, and as an event on json when not null), but leaves the
// run's outcome and code as they are.
// False when a line was to be written and was not.
bool AppendRecord(const Options& options, const RunRecord& record, EventSink* json, std::ostream& err);

// Which run a --port value names: two values that name one port (COM3 and
// com3, a path and a link to it, a COM name and its port-map entry's device)
// give the same key.
std::string PortKey(const std::string& value);

}  // namespace orvanel::cli
