// The flow's forms on a console: the Flow over console views.
#pragma once
#include <functional>
#include <string>

#include "console_presenter.h"
#include "console_views.h"
#include "front/flow.h"

namespace orvanel::cli {

struct FrontWindowSetup;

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
