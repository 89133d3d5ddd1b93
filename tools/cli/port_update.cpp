#include "port_update.h"

#include <chrono>
#include <filesystem>

#include "console_presenter.h"
#include "exit_hold.h"
#include "json_sink.h"
#include "protocol/protocol.h"
#include "record/log_file.h"
#include "serial/port_driver.h"
#include "serial/port_names.h"
#include "shell/settings_store.h"
#include "text_sink.h"
#include "update_run.h"

namespace orvanel::cli {
namespace {

// Gives every event the port of its batch run.
class PortTagSink : public EventSink {
 public:
  PortTagSink(EventSink& next, std::string port) : next_(next), port_(std::move(port)) {}
  void Emit(const CliEvent& event) override {
    CliEvent tagged = event;
    tagged.port = port_;
    next_.Emit(tagged);
  }

 private:
  EventSink& next_;
  std::string port_;
};

// Says why the port could not be used, or that it went away during the run,
// on standard error (and as an event with --json).
void ReportPortFailure(const Protocol& protocol, const PortDriver& ports, const ConsolePresenter& presenter,
                       bool lost, EventSink* json, std::ostream& err) {
  CliEvent e;
  e.kind = EventKind::PortFailure;
  e.line = presenter.PortText(protocol.SelectedPort);
  std::string detail;
  if (protocol.SelectedPort < 0) {
    e.text = "no port selected";
  } else if (lost) {
    e.path = ports.LastOpenPath(protocol.SelectedPort);
    e.text = "the port was disconnected";
  } else {
    e.path = ports.LastOpenPath(protocol.SelectedPort);
    const OpenFailure failure = ports.LastOpenFailure(protocol.SelectedPort);
    detail = ports.LastOpenDetail(protocol.SelectedPort);
    e.text = !detail.empty()                 ? detail
             : failure == OpenFailure::None ? "the port is not usable"
                                            : OpenFailureText(failure);
  }
  const std::string where = e.path.empty() || e.path == e.line ? e.line : e.line + " (" + e.path + ")";
  if (detail.empty()) {
    err << "orvanel-cli: cannot use " << where << ": " << e.text << '\n' << std::flush;
  } else {  // "COM33 (/dev/ttyUSB0) is in use by ModemManager (pid 812)"
    err << "orvanel-cli: " << where << " is " << detail << '\n' << std::flush;
  }
  if (json) json->Emit(e);
}

struct PortSetup {
  FrontWindowSetup front;
  std::string path;  // a device path given with --port, shown as itself
};

// The port of the run: the --port value (checked by RunCli), else the
// variant's saved port.
PortSetup SetupFor(const std::string* portText, WindowVariant variant, const CliEnvironment& env,
                   std::ostream& err) {
  PortSetup setup;
  FrontWindowSetup& front = setup.front;
  front.variant = variant;
  front.messageBox = [&err](const std::string& text, const std::string& caption) {
    err << "orvanel-cli: " << caption << ": " << text << '\n';
  };
  if (!portText) {
    const int variantIndex = VariantIndex(variant);
    front.port.savedText = env.readSetting ? env.readSetting(kPortSettingName, variantIndex)
                                           : ReadSetting(kPortSettingName, variantIndex);
    return setup;
  }
  const PortArgument arg = ParsePortArgument(*portText);
  front.port.optionIndex = static_cast<std::int16_t>(arg.index);
  setup.path = arg.path;
  if (!arg.path.empty()) {
    front.portPaths = [arg](int index) {
      return index == arg.index ? arg.path : DevicePathForIndex(index);
    };
  }
  return setup;
}

// Where the run's events go: JSON or plain lines (with the progress view),
// each tagged with the port in a batch.
class RunSinks {
 public:
  RunSinks(const Options& options, const PortOutput& output)
      : progress_(MakeProgress(output)),
        json_(*output.out),
        text_(*output.out, progress_.get(), options.quiet),
        plain_(options.json ? static_cast<EventSink&>(json_) : text_),
        tagged_(plain_, output.batchPort),
        events_(output.batchPort.empty() ? plain_ : tagged_),
        isJson_(options.json) {}

  EventSink& Events() { return events_; }
  // The events that only JSON output carries; nullptr in plain output.
  EventSink* JsonOnly() { return isJson_ ? &events_ : nullptr; }
  // The protocol whose sent bytes the progress view counts.
  void Watch(const Protocol& protocol) { running_ = &protocol; }

 private:
  std::unique_ptr<ProgressView> MakeProgress(const PortOutput& output) {
    if (!output.progress) return nullptr;
    return output.progress([this]() -> std::uint64_t {
      return running_ ? running_->counters.bytesWritten : 0;
    });
  }

  const Protocol* running_ = nullptr;
  std::unique_ptr<ProgressView> progress_;
  JsonSink json_;
  TextSink text_;
  EventSink& plain_;
  PortTagSink tagged_;
  EventSink& events_;
  bool isJson_;
};

// The start button pressed once, timed, with the environment's hooks around it.
RunEnd TimedRun(ConsoleFront& front, ConsolePresenter& presenter, const CliEnvironment& env,
                std::atomic<std::uint8_t>& stop, RunRecord& record) {
  Protocol& protocol = front.flow().protocol;
  const auto started = std::chrono::steady_clock::now();
  if (env.beforeRun) env.beforeRun(protocol);
  if (env.abortFlag) env.abortFlag(&stop);
  const RunEnd end = PressStart(front, presenter);
  if (env.abortFlag) env.abortFlag(nullptr);
  record.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return end;
}

// Says why the port could not be used, keeps the path it resolved to, and closes it.
void EndPortUse(Flow& flow, const ConsolePresenter& presenter, const RunEnd& end, RunSinks& sinks,
                std::ostream& err, RunRecord& record) {
  const Protocol& protocol = flow.protocol;
  PortDriver& ports = flow.ports;
  // A transfer cut by an unplugged adapter reads " not Response "; the cause is the port.
  const bool lost = protocol.SelectedPort >= 0 && ports.PortLineLost(protocol.SelectedPort);
  if (end.searchResult == -1 || lost) ReportPortFailure(protocol, ports, presenter, lost, sinks.JsonOnly(), err);
  if (protocol.SelectedPort >= 0) record.path = ports.LastOpenPath(protocol.SelectedPort);
  if (protocol.SelectedPort == protocol.OpenedPort) ports.PortClose(protocol.SelectedPort);
}

// The exit code, and what the record keeps of the device, image and outcome.
int FinishRecord(const Flow& flow, const RunEnd& end, RunRecord& record) {
  const int code = ExitCodeFor(end);
  TakeRunFacts(flow.protocol, flow.images, record);
  record.exitCode = code;
  record.outcome = end.endText.empty() ? ExitCodeMeaning(code) : end.endText;
  return code;
}

}  // namespace

bool AppendRecord(const Options& options, const RunRecord& record, EventSink* json, std::ostream& err) {
  if (!options.logPath) return true;
  std::string error;
  bool written = false;
  {
    HoldWhileWriting hold;  // a second stop waits for the whole line, not for the turn
    written = AppendLogLine(*options.logPath, RecordJsonLine(record), error, kLogTurnWait, &hold);
  }
  if (written) return true;
  err << "orvanel-cli: cannot write the log " << *options.logPath << ": " << error << '\n' << std::flush;
  if (!json) return false;
  CliEvent e;
  e.kind = EventKind::LogFailure;
  e.path = *options.logPath;
  e.text = error;
  json->Emit(e);
  return false;
}

PortResult UpdatePort(const Options& options, const std::string* portText,
                      const GeneratedImageSet& imageSet, WindowVariant variant,
                      const CliEnvironment& env, const PortOutput& output) {
  PortResult result;
  std::ostream& err = *output.err;
  std::atomic<std::uint8_t> stop{0};
  PortSetup setup = SetupFor(portText, variant, env, err);
  setup.front.stop = &stop;
  RunSinks sinks(options, output);

  ConsolePresenter presenter(variant, sinks.Events());
  if (!setup.path.empty()) presenter.NamePort(kPathPortIndex, setup.path);
  // Creation: the flow with its port, search flag, panels, multi-image mode
  // and image table, as the variant's front window sets them up.
  const auto front = std::make_unique<ConsoleFront>(std::move(setup.front), imageSet, presenter);
  Flow& flow = front->flow();
  sinks.Watch(flow.protocol);

  RunRecord& record = result.record;
  record.start = std::chrono::system_clock::now();
  record.port = portText ? *portText : presenter.PortText(flow.protocol.SelectedPort);
  record.buildIdentity = flow.IdentityText();

  const RunEnd end = TimedRun(*front, presenter, env, stop, record);
  EndPortUse(flow, presenter, end, sinks, err, record);
  if (env.afterRun) env.afterRun(flow.protocol);

  result.code = FinishRecord(flow, end, record);
  const bool recorded = AppendRecord(options, record, sinks.JsonOnly(), err);
  if (!recorded && options.logRequired && result.code == kExitSuccess) result.code = kExitRecordLost;
  sinks.Events().Emit(ExitEvent(result.code));
  return result;
}

std::string PortKey(const std::string& value) {
  const PortArgument arg = ParsePortArgument(value);
  const std::string device = DeviceKey(arg.path.empty() ? DevicePathForIndex(arg.index) : arg.path);
  if (!device.empty()) return device;
  if (arg.path.empty()) return "COM" + std::to_string(arg.index + 1);
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(arg.path, error);
  return error ? arg.path : canonical.string();
}

}  // namespace orvanel::cli
