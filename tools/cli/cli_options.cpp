/*
 * Turns the command line into an Options value or a single error message, and builds the help
 * text. ParseOptions walks the arguments once, left to right; Named recognises an option that
 * takes a value and TakeValue fetches it, moving the index on when the value is an argument of its
 * own. The first argument that does not fit ends the walk through Refuse. Rules between options
 * are checked after the walk, so the order on the command line does not matter to them. Nothing is
 * opened or run here: ports and files are passed on as the text given.
 */
#include "cli_options.h"

#include "console.h"

#include "record/exit_codes.h"

namespace orvanel::cli {
namespace {

// The match is exact, case included; any other name gives nullopt, which ParseOptions reports with
// the name.
std::optional<WindowVariant> VariantNamed(const std::string& name) {
  if (name == "updater") return WindowVariant::Updater;
  if (name == "loader") return WindowVariant::Loader;
  if (name == "upgrade") return WindowVariant::Upgrade;
  return std::nullopt;
}

// "--name=value" or "--name value"; false when the value is missing.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value) {
  // "--log=" yields an empty value and still returns true, so callers that need text check for it.
  // In the two-argument form the next argument is taken as it stands, even if it begins with a
  // dash.
  const std::string& arg = args[i];
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
      arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= args.size()) return false;
  value = args[++i];
  return true;
}

// The name must end the argument or be followed by "=", which keeps "--log-required" from being
// read as "--log".
bool Named(const std::string& arg, const std::string& name) {
  return arg == name || arg.compare(0, name.size() + 1, name + "=") == 0;
}

// "--port A,B" names several ports in one value.
bool AddPorts(const std::string& value, std::vector<std::string>& ports) {
  // "COM3,COM4" finds the comma at 4, adds "COM3", goes on at 5 and adds "COM4". An empty name, as
  // in "COM3," or ",COM3", is refused; names added before it do not matter, since the caller then
  // drops its options. Repeated names are kept.
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string name = value.substr(start, comma == std::string::npos ? comma : comma - start);
    if (name.empty()) return false;
    ports.push_back(name);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Starts from a fresh result, so none of the options read before the error reach the caller.
ParsedOptions Refuse(std::string error) {
  ParsedOptions parsed;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  // Counts the action options instead of comparing them, so giving "--help" twice is refused as
  // well.
  int actions = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (Named(arg, "--port")) {
      if (!TakeValue(args, i, "--port", value) || !AddPorts(value, o.ports)) {
        return Refuse("--port needs COMn or a device path");
      }
      // Repeated options add up, and port stays the first one named: "--port A --port B,C" gives
      // port A and ports A, B, C.
      o.port = o.ports.front();
    } else if (Named(arg, "--log")) {
      if (!TakeValue(args, i, "--log", value) || value.empty()) return Refuse("--log needs a file");
      o.logPath = value;
    } else if (Named(arg, "--variant")) {
      if (!TakeValue(args, i, "--variant", value)) return Refuse("--variant needs a name");
      o.variant = VariantNamed(value);
      if (!o.variant) return Refuse("--variant takes updater, loader or upgrade, not '" + value + "'");
    } else if (arg == "--list-ports") {
      o.action = Action::ListPorts;
      ++actions;
    } else if (arg == "--version") {
      o.action = Action::Version;
      ++actions;
    } else if (arg == "--help" || arg == "-h") {
      o.action = Action::Help;
      ++actions;
    } else if (arg == "--log-required") {
      o.logRequired = true;
    } else if (arg == "--quiet" || arg == "-q") {
      o.quiet = true;
    } else if (arg == "--json") {
      o.json = true;
    } else {
      return Refuse("unknown argument '" + arg + "'");
    }
  }
  // These checks wait for the whole command line, so "--log-required" may come before "--log".
  if (actions > 1) return Refuse("--list-ports, --version and --help exclude each other");
  if (o.quiet && o.json) return Refuse("--quiet and --json exclude each other");
  if (o.logRequired && !o.logPath) return Refuse("--log-required needs --log");
  // The only place that reports success, reached when every argument and every combination has
  // passed.
  parsed.ok = true;
  return parsed;
}

std::string HelpText() {
  // Made a std::string first so that the parts after it can be joined with +. The stop keys and
  // exit codes come from their own functions and are not repeated in this text.
  return std::string(
      "Usage: orvanel-cli [--port COMn|PATH]... [--quiet | --json] [--log FILE [--log-required]]\n"
      "                   [--variant NAME]\n"
      "   or: orvanel-cli --list-ports | --version | --help\n"
      "\n"
      "Finds the device's bootloader on the serial port and programs the image this\n"
      "build carries into it, exactly as the build's front window does.\n"
      "\n"
      "  --port COMn|PATH   port to use: a COM name (port map, then the fixed table)\n"
      "                     or a device path opened directly; default: the saved port.\n"
      "                     Several ports (--port A --port B, or --port A,B) are\n"
      "                     updated at the same time, each line prefixed with its port,\n"
      "                     and end with a summary table\n"
      "  --log FILE         append one JSON line per device run to FILE (service record),\n"
      "                     a regular file; a line that cannot be written is reported,\n"
      "                     and the exit code stays the device's\n"
      "  --log-required     a device programmed whose line could not be written exits 7\n"
      "  --list-ports       list the serial ports present, with their friendly names\n"
      "  --quiet            print nothing but errors; the exit code tells the outcome\n"
      "  --json             one JSON object a line for every event, ending with \"exit\"\n"
      "  --variant NAME     run as the updater, loader or upgrade window (tests)\n"
      "  --version          identity, titles, build stamps and the images carried\n"
      "  --help             this text\n"
      "\n") +
         StopHelpText() + "\nExit codes:\n" + ExitCodeHelp() + BatchExitCodeHelp();
}

}  // namespace orvanel::cli
