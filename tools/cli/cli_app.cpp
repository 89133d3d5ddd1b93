/*
 * Turns a command line into one action and its exit code. RunCli fills in the missing streams,
 * parses, settles the image set and window variant, and dispatches. An update passes through
 * RunUpdate, which checks the port names and the log first, so that a usage error ends the program
 * before a device is touched, and then hands over to a single run or a batch.
 */
#include "cli_app.h"

#include <iostream>
#include <optional>

#include "batch_run.h"
#include "cli_options.h"
#include "port_update.h"
#include "progress_line.h"
#include "record/exit_codes.h"
#include "record/json_object.h"
#include "record/log_file.h"
#include "serial/port_discovery.h"
#include "serial/port_names.h"
#include "shell/build_stamp.h"
#include "version_text.h"

namespace orvanel::cli {

int UsageError(const std::string& message, std::ostream& err) {
  err << "orvanel-cli: " << message << "\nTry 'orvanel-cli --help'.\n";
  return kExitUsage;
}

namespace {

int ListPorts(const Options& options, const CliEnvironment& env) {
  PortDiscovery discovery(env.portSource ? env.portSource() : MakePlatformPortSource());
  std::unique_ptr<PortDeviceList> list = discovery.PortListOpen();
  char name[kPortFieldSize] = {};
  char friendly[kPortFieldSize] = {};
  int count = 0;
  // Anything but 1 ends the listing. The two buffers are refilled on each turn, so their text must
  // be used before the next call.
  while (discovery.PortListNext(list.get(), name, friendly) == 1) {
    if (options.json) {
      *env.out << JsonObject().Add("kind", "port").Add("name", name).Add("friendly", friendly).Text()
               << '\n';
    } else {
      *env.out << name << '\t' << friendly << '\n';
    }
    ++count;
  }
  discovery.PortListClose(std::move(list));
  // Finding no port is still a success. With --json not even this note is printed.
  if (count == 0 && !options.json) *env.err << "orvanel-cli: no serial ports found\n";
  return kExitSuccess;
}

int RunUpdate(const Options& options, const GeneratedImageSet& imageSet, WindowVariant variant,
              const CliEnvironment& env) {
  for (const std::string& port : options.ports) {
    if (ParsePortArgument(port).index < 0) return UsageError("--port takes COMn or a device path", *env.err);
  }
  if (options.logPath) {
    std::string error;
    // Checked before the run, so that a log that cannot be opened is found out while the device is
    // still untouched.
    if (!CheckLogFile(*options.logPath, error)) {
      return UsageError("cannot open the log " + *options.logPath + ": " + error, *env.err);
    }
  }
  // Counts names, not devices: the same port given twice goes to the batch, which refuses it.
  if (options.ports.size() > 1) return RunBatch(options, imageSet, variant, env);
  PortOutput output;
  output.out = env.out;
  output.err = env.err;
  // Without a terminal the progress function stays empty. The lambda keeps a reference to env,
  // which lives in RunCli until the run is over.
  if (env.errIsTerminal) {
    output.progress = [&env](std::function<std::uint64_t()> bytesSent) {
      return std::make_unique<ProgressLine>(*env.err, std::move(bytesSent));
    };
  }
  // Null tells UpdatePort that no --port was given.
  const std::string* port = options.port ? &*options.port : nullptr;
  return UpdatePort(options, port, imageSet, variant, env, output).code;
}

}  // namespace

PortArgument ParsePortArgument(const std::string& value) {
  PortArgument arg;
  const int index = ComIndexFromName(value);
  // Index 256 is set aside for paths, so a COM name with that index or a higher one is not
  // accepted as a name. Having no slash, it then leaves below with -1.
  if (index >= 0 && index < kPathPortIndex) {
    arg.index = index;
    return arg;
  }
  // Once the COM test has failed, either kind of slash makes the value a path: "/dev/ttyUSB0" gets
  // index 256 and its text in path, while "ttyUSB0" keeps -1.
  if (value.find('/') == std::string::npos && value.find('\\') == std::string::npos) return arg;
  arg.index = kPathPortIndex;
  arg.path = value;
  return arg;
}

int RunCli(const std::vector<std::string>& arguments, const CliEnvironment& envIn) {
  // A copy, so that the default streams can be filled in without changing the caller's
  // environment.
  CliEnvironment env = envIn;
  if (!env.out) env.out = &std::cout;
  if (!env.err) env.err = &std::cerr;
  const ParsedOptions parsed = ParseOptions(arguments);
  if (!parsed.ok) return UsageError(parsed.error, *env.err);
  const Options& options = parsed.options;

  const GeneratedImageSet& imageSet = env.imageSet ? *env.imageSet : BuiltInImageSet();
  // A --variant option wins over the variant that the image set's identity selects.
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
