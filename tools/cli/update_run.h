// One update, run as the build's front window runs it: the flow's forms over
// console views (the window's creation steps), then one press of its start
// button.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console_front.h"
#include "console_presenter.h"
#include "exit_codes.h"
#include "front/flow.h"
#include "shell/identity.h"

namespace orvanel::cli {

// Where the port comes from: the --port option (an index), or else the saved
// "com" text of the variant's key (empty when nothing is stored).
struct PortChoice {
  std::optional<std::int16_t> optionIndex;
  std::string savedText;
};

struct FrontWindowSetup {
  WindowVariant variant = WindowVariant::Updater;
  PortChoice port;
  PortPathResolver portPaths;  // null: port map and fixed table
  // The port driver's message boxes (configuration errors).
  std::function<void(const std::string& text, const std::string& caption)> messageBox;
  // A stop that stays set, unlike the protocol's flag, which a wait consumes
  // (some waits without looking): every wait of the run sees it again.
  const std::atomic<std::uint8_t>* stop = nullptr;
};

// The start button: Update / Update FW / START. Returns what the run left.
RunEnd PressStart(ConsoleFront& front, ConsolePresenter& presenter);

}  // namespace orvanel::cli
