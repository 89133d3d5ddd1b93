// orvanel.exe: the Win32 front end's entry point.
#include <cstdlib>
#include <string>
#include <vector>

#include "front/startup_flow.h"
#include "images/generated_image_set.h"
#include "shell/build_stamp.h"
#include "shell/identity.h"
#include "shell/titles.h"
#include "win32ui/win32_front.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace orvanel;
  // Declared first so that it outlives the steps below, which keep its address and a reference to
  // it.
  win32::Win32Host host;
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);

  StartupSteps steps;
  steps.host = &host;
  steps.secondCopyCaption = LongTitle(IdentityText(BuiltInImageSet().buildIdentity), BuildDate());
  // No window exists until this runs, because the front is built inside it. A start-up error is
  // handed back instead of entering the message loop, and the front's windows are gone by the time
  // either return completes.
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
