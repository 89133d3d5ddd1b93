// The command line of orvanel-cli. Parsing is pure: no output, no exit.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "shell/identity.h"

namespace orvanel::cli {

enum class Action { Update, ListPorts, Version, Help };

struct Options {
  Action action = Action::Update;
  std::optional<std::string> port;  // "COMn" or a device path, as given (the first of ports)
  std::vector<std::string> ports;   // every port named, in order; two or more: a batch
  std::optional<std::string> logPath;  // --log: the service record to append to
  bool logRequired = false;            // --log-required: a lost record is a failure
  std::optional<WindowVariant> variant;
  bool quiet = false;
  bool json = false;
};

struct ParsedOptions {
  bool ok = false;
  Options options;
  std::string error;  // why the command line was refused
};

ParsedOptions ParseOptions(const std::vector<std::string>& arguments);  // without argv[0]

std::string HelpText();

}  // namespace orvanel::cli
