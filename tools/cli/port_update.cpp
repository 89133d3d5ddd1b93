#include "port_update.h"

#include <chrono>
#include <filesystem>

#include "console_presenter.h"
#include "json_sink.h"
#include "log_file.h"
#include "protocol/protocol.h"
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

// Says why the search could not use the port, on standard error (and as an
// event with --json).
void ReportPortFailure(const Protocol& protocol, const PortDriver& ports, const ConsolePresenter& presenter,
                       EventSink* json, std::ostream& err) {
  CliEvent e;
  e.kind = EventKind::PortFailure;
  e.line = presenter.PortText(protocol.SelectedPort);
  std::string detail;
  if (protocol.SelectedPort < 0) {
    e.text = "no port selected";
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

// A failed append is reported, but leaves the run's outcome and code as they are.
void AppendRecord(const Options& options, const RunRecord& record, EventSink* json, std::ostream& err) {
  if (!options.logPath) return;
  std::string error;
  if (AppendLogLine(*options.logPath, RecordJsonLine(record), error)) return;
  err << "orvanel-cli: cannot write the log " << *options.logPath << ": " << error << '\n' << std::flush;
  if (!json) return;
  CliEvent e;
  e.kind = EventKind::LogFailure;
  e.path = *options.logPath;
  e.text = error;
  json->Emit(e);
}

}  // namespace

PortResult UpdatePort(const Options& options, const std::string* portText,
                      const GeneratedImageSet& imageSet, WindowVariant variant,
                      const CliEnvironment& env, const PortOutput& output) {
  PortResult result;
  std::ostream& err = *output.err;
  std::atomic<std::uint8_t> stop{0};
  FrontWindowSetup setup;
  setup.variant = variant;
  setup.stop = &stop;
  PortChoice& portChoice = setup.port;
  std::string pathPort;  // a device path given with --port, shown as itself
  if (portText) {
    const PortArgument arg = ParsePortArgument(*portText);  // checked by RunCli
    portChoice.optionIndex = static_cast<std::int16_t>(arg.index);
    pathPort = arg.path;
    if (!arg.path.empty()) {
      setup.portPaths = [arg](int index) {
        return index == arg.index ? arg.path : DevicePathForIndex(index);
      };
    }
  } else {
    const int variantIndex = VariantIndex(variant);
    portChoice.savedText = env.readSetting ? env.readSetting(kPortSettingName, variantIndex)
                                           : ReadSetting(kPortSettingName, variantIndex);
  }
  setup.messageBox = [&err](const std::string& text, const std::string& caption) {
    err << "orvanel-cli: " << caption << ": " << text << '\n';
  };

  const Protocol* running = nullptr;
  std::unique_ptr<ProgressView> progress;
  if (output.progress) {
    progress = output.progress([&running]() -> std::uint64_t {
      return running ? running->counters.bytesWritten : 0;
    });
  }
  JsonSink jsonSink(*output.out);
  TextSink textSink(*output.out, progress.get(), options.quiet);
  EventSink& plainSink = options.json ? static_cast<EventSink&>(jsonSink) : textSink;
  PortTagSink taggedSink(plainSink, output.batchPort);
  EventSink& sink = output.batchPort.empty() ? plainSink : taggedSink;

  ConsolePresenter presenter(variant, sink);
  if (!pathPort.empty()) presenter.NamePort(kPathPortIndex, pathPort);
  // Creation: the flow with its port, search flag, panels, multi-image mode
  // and image table, as the variant's front window sets them up.
  const auto front = std::make_unique<ConsoleFront>(std::move(setup), imageSet, presenter);
  Flow& flow = front->flow();
  Protocol& protocol = flow.protocol;
  PortDriver& ports = flow.ports;
  ImageStore& images = flow.images;
  running = &protocol;

  RunRecord& record = result.record;
  record.start = std::chrono::system_clock::now();
  record.port = portText ? *portText : presenter.PortText(protocol.SelectedPort);
  record.buildIdentity = flow.IdentityText();
  const auto started = std::chrono::steady_clock::now();

  if (env.beforeRun) env.beforeRun(protocol);
  if (env.abortFlag) env.abortFlag(&stop);
  const RunEnd end = PressStart(*front, presenter);
  if (env.abortFlag) env.abortFlag(nullptr);
  record.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  if (end.searchResult == -1) {
    EventSink* json = nullptr;
    if (options.json) json = output.batchPort.empty() ? static_cast<EventSink*>(&jsonSink) : &taggedSink;
    ReportPortFailure(protocol, ports, presenter, json, err);
  }
  if (protocol.SelectedPort >= 0) record.path = ports.LastOpenPath(protocol.SelectedPort);
  if (protocol.SelectedPort == protocol.OpenedPort) ports.PortClose(protocol.SelectedPort);
  if (env.afterRun) env.afterRun(protocol);

  result.code = ExitCodeFor(end);
  TakeRunFacts(protocol, images, record);
  record.exitCode = result.code;
  record.outcome = end.endText.empty() ? ExitCodeMeaning(result.code) : end.endText;
  AppendRecord(options, record, options.json ? &sink : nullptr, err);

  CliEvent exitEvent;
  exitEvent.kind = EventKind::Exit;
  exitEvent.code = result.code;
  exitEvent.text = ExitCodeMeaning(result.code);
  sink.Emit(exitEvent);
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
