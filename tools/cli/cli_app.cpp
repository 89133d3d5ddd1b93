#include "cli_app.h"

#include <iostream>
#include <optional>

#include "build_settings.h"
#include "cli_options.h"
#include "console_presenter.h"
#include "json_sink.h"
#include "progress_line.h"
#include "protocol/protocol.h"
#include "serial/port_discovery.h"
#include "serial/port_driver.h"
#include "serial/port_names.h"
#include "shell/build_stamp.h"
#include "shell/setting_number.h"
#include "shell/settings_store.h"
#include "text_sink.h"
#include "update_run.h"
#include "version_text.h"

namespace orvanel::cli {
namespace {

const char* ExitMeaning(int code) {
  switch (code) {
    case kExitSuccess: return "success";
    case kExitPortUnusable: return "port not usable";
    case kExitNoDevice: return "no device found";
    case kExitUserAbort: return "stopped by the user";
    case kExitDeviceRefused: return "device refused";
    case kExitTransferFailed: return "transfer failed";
    case kExitUsage: return "usage error";
    default: return "unexpected end";
  }
}

int UsageError(const std::string& message, std::ostream& err) {
  err << "orvanel-cli: " << message << "\nTry 'orvanel-cli --help'.\n";
  return kExitUsage;
}

int ListPorts(const Options& options, const CliEnvironment& env) {
  PortDiscovery discovery(env.portSource ? env.portSource() : MakePlatformPortSource());
  std::unique_ptr<PortDeviceList> list = discovery.PortListOpen();
  char name[kPortFieldSize] = {};
  char friendly[kPortFieldSize] = {};
  int count = 0;
  while (discovery.PortListNext(list.get(), name, friendly) == 1) {
    if (options.json) {
      *env.out << "{\"kind\":\"port\",\"name\":" << JsonString(name)
               << ",\"friendly\":" << JsonString(friendly) << "}\n";
    } else {
      *env.out << name << '\t' << friendly << '\n';
    }
    ++count;
  }
  discovery.PortListClose(std::move(list));
  if (count == 0 && !options.json) *env.err << "orvanel-cli: no serial ports found\n";
  return kExitSuccess;
}

// Says why the search could not use the port, on standard error (and as an
// event with --json).
void ReportPortFailure(const Protocol& protocol, const PortDriver& ports, EventSink* json,
                       std::ostream& err) {
  CliEvent e;
  e.kind = EventKind::PortFailure;
  e.line = PortNameText(protocol.SelectedPort);
  if (protocol.SelectedPort < 0) {
    e.text = "no port selected";
  } else {
    e.path = ports.LastOpenPath(protocol.SelectedPort);
    const OpenFailure failure = ports.LastOpenFailure(protocol.SelectedPort);
    e.text = failure == OpenFailure::None ? "the port is not usable" : OpenFailureText(failure);
  }
  err << "orvanel-cli: cannot use " << e.line;
  if (!e.path.empty()) err << " (" << e.path << ")";
  err << ": " << e.text << '\n' << std::flush;
  if (json) json->Emit(e);
}

int RunUpdate(const Options& options, const GeneratedImageSet& imageSet, WindowVariant variant,
              const CliEnvironment& env) {
  FrontWindowSetup setup;
  setup.variant = variant;
  PortChoice& portChoice = setup.port;
  if (options.port) {
    const PortArgument arg = ParsePortArgument(*options.port);
    if (arg.index < 0) return UsageError("--port takes COMn or a device path", *env.err);
    portChoice.optionIndex = static_cast<std::int16_t>(arg.index);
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
  setup.messageBox = [&env](const std::string& text, const std::string& caption) {
    *env.err << "orvanel-cli: " << caption << ": " << text << '\n';
  };

  const Protocol* running = nullptr;
  ProgressLine progress(*env.err, [&running]() -> std::uint64_t {
    return running ? running->counters.bytesWritten : 0;
  });
  JsonSink jsonSink(*env.out);
  TextSink textSink(*env.out, env.errIsTerminal ? &progress : nullptr, options.quiet);
  EventSink& sink = options.json ? static_cast<EventSink&>(jsonSink) : textSink;

  ConsolePresenter presenter(FrontWindowOf(variant), sink);
  const std::unique_ptr<ConsoleFront> front =
      CreateFrontWindow(std::move(setup), imageSet, presenter);
  Flow& flow = FlowOf(*front);
  Protocol& protocol = flow.protocol;
  PortDriver& ports = flow.ports;
  running = &protocol;

  if (env.beforeRun) env.beforeRun(protocol);
  if (env.abortFlag) env.abortFlag(&protocol.AbortRequested);
  const RunEnd end = PressStart(*front, presenter);
  if (env.abortFlag) env.abortFlag(nullptr);

  if (end.searchResult == -1) {
    ReportPortFailure(protocol, ports, options.json ? &jsonSink : nullptr, *env.err);
  }
  if (protocol.SelectedPort == protocol.OpenedPort) ports.PortClose(protocol.SelectedPort);
  if (env.afterRun) env.afterRun(protocol);

  const int code = ExitCodeFor(end);
  CliEvent exitEvent;
  exitEvent.kind = EventKind::Exit;
  exitEvent.code = code;
  exitEvent.text = ExitMeaning(code);
  sink.Emit(exitEvent);
  return code;
}

}  // namespace

PortArgument ParsePortArgument(const std::string& value) {
  PortArgument arg;
  const int index = ComIndexFromName(value);
  if (index >= 0 && index < kPathPortIndex) {
    arg.index = index;
    return arg;
  }
  if (value.find('/') == std::string::npos && value.find('\\') == std::string::npos) return arg;
  arg.index = kPathPortIndex;
  arg.path = value;
  return arg;
}

int RunCli(const std::vector<std::string>& arguments, const CliEnvironment& envIn) {
  CliEnvironment env = envIn;
  if (!env.out) env.out = &std::cout;
  if (!env.err) env.err = &std::cerr;
  const ParsedOptions parsed = ParseOptions(arguments);
  if (!parsed.ok) return UsageError(parsed.error, *env.err);
  const Options& options = parsed.options;

  const GeneratedImageSet& imageSet = env.imageSet ? *env.imageSet : BuiltInImageSet();
  const WindowVariant variant =
      options.variant ? *options.variant : SelectWindowVariant(imageSet.buildIdentity);

  switch (options.action) {
    case Action::Help:
      *env.out << HelpText();
      return kExitSuccess;
    case Action::Version:
      *env.out << VersionText(imageSet, variant, BuildDate(), BuildTime());
      return kExitSuccess;
    case Action::ListPorts:
      return ListPorts(options, env);
    case Action::Update:
      break;
  }
  return RunUpdate(options, imageSet, variant, env);
}

}  // namespace orvanel::cli
