// The status presenter of the console front end: it routes every text as the
// build's front window would and hands each one on as an event.
#pragma once
#include <string>
#include <vector>

#include "cli_event.h"
#include "front/window_presenter.h"

namespace orvanel::cli {

class ConsoleStatusBar : public StatusBar {
 public:
  ConsoleStatusBar(EventSink& sink, std::string& endText, const PanelIndexes& panels)
      : sink_(sink), endText_(endText), panels_(panels) {}
  void SetPanelText(int panel, const std::string& text) override;

 private:
  EventSink& sink_;
  std::string& endText_;
  const PanelIndexes& panels_;
};

class ConsoleProgressBar : public ProgressBar {
 public:
  ConsoleProgressBar(EventSink& sink, std::string name) : sink_(sink), name_(std::move(name)) {}
  void SetPosition(int position) override;
  void SetMax(int max) override;
  void SetSmooth(bool) override {}
  void SetState(BarState state) override;

  int Position() const { return position_; }
  int Max() const { return max_; }

 private:
  void Report();
  EventSink& sink_;
  std::string name_;
  int position_ = 0;
  int max_ = 100;
  BarState state_ = BarState::Normal;
};

class ConsolePresenter : public WindowPresenter {
 public:
  ConsolePresenter(WindowVariant front, EventSink& sink);

  WindowVariant Front() const override { return front_; }
  void ShowOutcome(const std::string& text, Colour colour, OutcomeCode code) override;
  void ShowStatus(const std::string& text, Colour colour) override;
  void ShowDeviceInfo(const DeviceInfo& info) override;
  void ShadeBanner(std::uint8_t shaded) override;
  void ShowBusyControls() override;
  void ShowIdleControls() override;
  void ShowPortName(StatusBar& bar, std::int16_t selectedPort) override;
  void HideOutcomeBar() override;
  StatusBar* MainStatusBar() override;
  StatusBar* UpgradeStatusBar() override;

  // Shows a port by a text of its own instead of "COM<n>": a device path
  // given on the command line is shown as that path.
  void NamePort(std::int16_t index, std::string text);
  std::string PortText(std::int16_t selectedPort) const;

  // A text the window puts on its message line by itself (the Loader's
  // "Port not valid. Select a new port." at creation), in the prompt's look.
  void ShowWindowText(const std::string& text);

  ConsoleStatusBar& Status() { return status_; }
  ConsoleProgressBar& Bar() { return bar_; }
  ConsoleProgressBar& OverallBar() { return overall_; }

  // The last final text since ClearEndText or the start of the last search
  // (HideOutcomeBar): an outcome or a success text.
  const std::string& EndText() const { return endText_; }
  void ClearEndText() { endText_.clear(); }

 private:
  void Device(const char* line, const std::string& text);

  WindowVariant front_;
  EventSink& sink_;
  std::string endText_;
  std::int16_t namedPort_ = -1;
  std::string portText_;
  ConsoleStatusBar status_;
  ConsoleProgressBar bar_;
  ConsoleProgressBar overall_;
};

}  // namespace orvanel::cli
