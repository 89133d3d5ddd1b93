// orvanel-cli: one update from the command line, as the build's window runs it.
#include <string>
#include <vector>

#include "cli_app.h"
#include "console.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
  using namespace orvanel::cli;
  InstallInterruptHandler();
  CliEnvironment env;
  env.errIsTerminal = StandardErrorIsTerminal();
  env.abortFlag = SetInterruptTarget;
  const std::vector<std::string> arguments = orvanel::ProgramArguments(argc, argv);
  const int code = RunCli(arguments, env);
  RunFinished();
  return code;
}
