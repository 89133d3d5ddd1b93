// orvanel.exe: the Win32 front end's entry point.
#include <cstdlib>
#include <string>
#include <vector>

#include "front/startup_flow.h"
#include "images/generated_image_set.h"
#include "shell/build_stamp.h"
#include "shell/command_line.h"
#include "shell/identity.h"
#include "shell/titles.h"
#include "win32ui/win32_front.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace orvanel;
  win32::Win32Host host;
  const std::vector<std::string> arguments = ProgramArguments(__argc, __argv);

  StartupSteps steps;
  steps.host = &host;
  steps.secondCopyCaption = LongTitle(IdentityText(BuiltInImageSet().buildIdentity), BuildDate());
  steps.run = [&]() -> std::string {
    FlowSetup setup;
    setup.arguments = arguments;
    win32::Win32Front front(std::move(setup), host);
    if (!front.StartupError().empty()) return front.StartupError();
    front.Run();
    return std::string();
  };
  steps.showError = [&host](const std::string& message) { host.ShowError(message); };
  return RunProgram(steps);
}
