// The flow's forms on a console: the Flow over console views.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console_presenter.h"
#include "console_views.h"
#include "front/flow.h"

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

// The console has no events to pump (the protocol's waits already wait on
// the port), no title and no loop to end; the pump only passes a stop on.
class ConsoleHost : public FrontHost {
 public:
  explicit ConsoleHost(
      std::function<void(const std::string& text, const std::string& caption)> box)
      : box_(std::move(box)) {}
  void ProcessEvents() override {
    if (pump_) pump_();
  }
  void SetPump(std::function<void()> pump) { pump_ = std::move(pump); }
  void SetApplicationTitle(const std::string&) override {}
  void MessageBox(const std::string& text, const std::string& caption, BoxStyle) override {
    if (box_) box_(text, caption);
  }
  void Quit() override {}

 private:
  std::function<void(const std::string& text, const std::string& caption)> box_;
  std::function<void()> pump_;
};

// The flow with views of its forms on the console.
class ConsoleFront {
 public:
  ConsoleFront(FrontWindowSetup setup, const GeneratedImageSet& imageSet,
               ConsolePresenter& presenter);

  Flow& flow() { return flow_; }

 private:
  FormViews Views(ConsolePresenter& presenter);

  ConsoleHost host_;
  Flow flow_;
  NullWindow window_;
  NullButton button_;
  NullLabel label_;
  ConsoleMessageLine message_;
  NullControl control_;
  NullTextBox textBox_;
  NullCombo combo_;
  NullList list_;
  ConsoleBarView bar_;
  ConsoleBarView overall_;
};

}  // namespace orvanel::cli
