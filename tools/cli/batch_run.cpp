/*
 * Updates several ports side by side. After refusing ports that name the same device, it starts
 * one thread per port, relays stops from the calling thread until the runs have ended, joins the
 * threads and then prints the results. The threads share the console, the options and the image
 * set, but each writes only its own slot of the results, which are read after the joins and so
 * need no lock. A port whose thread cannot start gets a result made up here, and the others carry
 * on.
 */
#include "batch_run.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "batch_console.h"
#include "json_sink.h"
#include "port_update.h"
#include "record/exit_codes.h"
#include "record/json_object.h"
#include "stop_relay.h"

namespace orvanel::cli {
namespace {

// Empty when every port names a device of its own; else why not. The names
// themselves were checked before the run was split up.
std::string CheckPorts(const std::vector<std::string>& ports) {
  std::set<std::string> seen;
  for (const std::string& port : ports) {
    // PortKey is compared, not the text, so two spellings with one key count as the same device.
    // The message quotes the second spelling.
    if (!seen.insert(PortKey(port)).second) return "port " + port + " is named twice";
  }
  return "";
}

std::string Cell(std::string text, std::size_t width, bool right = false) {
  // A text that fills the width comes back whole, which also keeps the unsigned subtraction below
  // from wrapping. "COM3" at width 6 gets two spaces after it, or before it with right set.
  if (text.size() >= width) return text;
  const std::string pad(width - text.size(), ' ');
  return right ? pad + text : text + pad;
}

void PrintJsonResults(const std::vector<RunRecord>& records, int code, BatchConsole& console) {
  for (const RunRecord& record : records) {
    JsonObject result;
    result.Add("kind", "result");
    AddRecordFields(result, record);
    console.Line(false, result.Text());
  }
  // Comes after all results and carries the code of the batch, not of one port.
  console.Line(false, JsonLine(ExitEvent(code)));
}

// A port whose thread could not start fails alone, with the cause.
bool StartThread(const CliEnvironment& env, std::function<void()> run, std::vector<std::thread>& threads,
                 std::string& error) {
  try {
    // The thread is made before push_back runs, so a start that throws leaves the vector as it was
    // and the caller joins only threads that exist. Positions in it therefore need not match port
    // positions.
    threads.push_back(env.startThread ? env.startThread(std::move(run)) : std::thread(std::move(run)));
    return true;
  } catch (const std::system_error& e) {
    error = e.code().message();
    return false;
  }
}

PortResult NotStarted(const std::string& port, const std::string& error) {
  PortResult result;
  result.code = kExitUnexpected;
  // No run set a start time, so the moment of the failure is recorded.
  result.record.start = std::chrono::system_clock::now();
  result.record.port = port;
  result.record.exitCode = result.code;
  result.record.outcome = "not started: " + error;
  return result;
}

}  // namespace

std::vector<std::string> SummaryTable(const std::vector<RunRecord>& records) {
  std::vector<std::vector<std::string>> rows = {{"PORT", "DEVICE", "OUTCOME", "BYTES", "TIME"}};
  for (const RunRecord& r : records) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", r.seconds);
    rows.push_back({r.port, DeviceSummary(r), TrimmedOutcome(r.outcome), std::to_string(r.bytesSent),
                    seconds});
  }
  // The header is one of the rows, so front() exists even without records and no column is
  // narrower than its title.
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const bool number = c >= 3;  // bytes and time line up on the right
      if (c > 0) line += "  ";
      // A last column of text would go unpadded, to leave no spaces at the line's end. TIME is
      // last here and a number, so it is padded on its left.
      line += c + 1 == row.size() && !number ? row[c] : Cell(row[c], widths[c], number);
    }
    lines.push_back(line);
  }
  return lines;
}

int RunBatch(const Options& options, const GeneratedImageSet& imageSet, WindowVariant variant,
             const CliEnvironment& env) {
  const std::vector<std::string>& ports = options.ports;
  const std::string problem = CheckPorts(ports);
  if (!problem.empty()) return UsageError(problem, *env.err);

  BatchConsole console(*env.out, *env.err, env.errIsTerminal && !options.quiet && !options.json,
                       ports);
  // The threads hold references to the stop flag, the relay and the results, so these must outlive
  // the joins below. The results get their full size now: growing the vector later would move
  // slots that threads write to.
  std::atomic<std::uint8_t> stop{0};
  StopRelay relay(stop, ports.size());
  std::vector<PortResult> results(ports.size());

  // Handed over before the first thread starts, so a stop during start-up already lands in the
  // flag the relay watches.
  if (env.abortFlag) env.abortFlag(&stop);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    std::function<void()> run = [&, i] {
      // Plain lines carry their port in front; JSON events carry it inside.
      const std::string prefix = options.json ? "" : ports[i] + ": ";
      LineStream out(prefix, [&console](const std::string& line) { console.Line(false, line); });
      LineStream err(ports[i] + ": ",
                     [&console](const std::string& line) { console.Line(true, line); });
      PortOutput output;
      output.out = &out;
      output.err = &err;
      output.progress = [&console, i](std::function<std::uint64_t()> bytesSent) {
        return console.ProgressFor(i, std::move(bytesSent));
      };
      output.batchPort = ports[i];
      CliEnvironment runEnv = env;
      // Each run gives its own abort flag to its slot in the relay. With the caller's hook left in
      // place, the runs would replace one another's flag there.
      runEnv.abortFlag = [&relay, i](std::atomic<std::uint8_t>* flag) { relay.Set(i, flag); };
      results[i] = UpdatePort(options, &ports[i], imageSet, variant, runEnv, output);
      // Called once per port, here or after a failed start. The relay was built for ports.size()
      // runs, so a path that skipped this call would leave it short of one.
      relay.RunEnded();
    };
    std::string error;
    if (StartThread(env, std::move(run), threads, error)) continue;
    results[i] = NotStarted(ports[i], error);
    // The port has no thread, so its error line and its record are written from the calling
    // thread, through the same console as the running ports.
    LineStream err(ports[i] + ": ", [&console](const std::string& line) { console.Line(true, line); });
    err << "orvanel-cli: cannot start the run: " << error << '\n' << std::flush;
    AppendRecord(options, results[i].record, nullptr, err);
    relay.RunEnded();
  }
  // Must come before the joins: a thread blocked in join could not pass a stop on to the runs.
  relay.RelayUntilEnded();
  for (std::thread& t : threads) {
    // A startThread hook may return a thread that is not joinable, and join would throw on it.
    if (t.joinable()) t.join();
  }
  // The flag is a local, so the caller must let go of it before this function returns.
  if (env.abortFlag) env.abortFlag(nullptr);
  console.Finish();

  std::vector<int> codes;
  std::vector<RunRecord> records;
  // Results follow the order the ports were named in, not the order the runs ended in.
  for (const PortResult& result : results) {
    codes.push_back(result.code);
    records.push_back(result.record);
  }
  const int code = MostSeriousExitCode(codes);
  if (options.json) {
    PrintJsonResults(records, code, console);
  } else if (!options.quiet) {
    console.Line(false, "");
    for (const std::string& line : SummaryTable(records)) console.Line(false, line);
  }
  return code;
}

}  // namespace orvanel::cli
