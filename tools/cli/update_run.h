// One update, run as the build's front window runs it: the window's creation
// steps that matter to a run, then one press of its start button.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console_presenter.h"
#include "exit_codes.h"
#include "images/image_table.h"
#include "protocol/protocol.h"
#include "shell/identity.h"

namespace orvanel::cli {

FrontWindow FrontWindowOf(WindowVariant variant);

// Where the port comes from: the --port option (an index), or else the saved
// "com" text of the variant's key (empty when nothing is stored).
struct PortChoice {
  std::optional<std::int16_t> optionIndex;
  std::string savedText;
};

struct FrontWindowSetup {
  WindowVariant variant = WindowVariant::Updater;
  std::string identityText;
  PortChoice port;
  // The saved-setting number conversion (leading blanks, sign, digits, 16 bits).
  std::function<std::int16_t(const std::string&)> settingNumber;
};

// Creation: port, search flag, panels, multi-image mode, image table.
void CreateFrontWindow(const FrontWindowSetup& setup, Protocol& protocol, ImageStore& images,
                       const GeneratedImageSet& imageSet, ConsolePresenter& presenter);

// The start button: Update / Update FW / START. Returns what the run left.
RunEnd PressStart(WindowVariant variant, Protocol& protocol, ImageStore& images,
                  ConsolePresenter& presenter);

}  // namespace orvanel::cli
