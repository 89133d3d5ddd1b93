// The status presenter over the forms' views: every operation acts on the
// Loader window if it exists, else the Upgrade window, else the main window.
#pragma once
#include "front/window_presenter.h"

namespace orvanel {

class Flow;

class FlowPresenter : public WindowPresenter {
 public:
  explicit FlowPresenter(Flow& flow) : flow_(flow) {}

  WindowVariant Front() const override;
  void ShowOutcome(const std::string& text, Colour colour, OutcomeCode code) override;
  void ShowStatus(const std::string& text, Colour colour) override;
  void ShowDeviceInfo(const DeviceInfo& info) override;
  void ShowPortDetail(const std::string& text) override;
  void ShadeBanner(std::uint8_t shaded) override;
  void ShowBusyControls() override;
  void ShowIdleControls() override;
  void HideOutcomeBar() override;
  StatusBar* MainStatusBar() override;
  StatusBar* UpgradeStatusBar() override;
  void ShowSuccess(StatusBar& status) override;

  // The last final text since the last search started: an outcome or a
  // success text (the service record's outcome).
  const std::string& EndText() const { return endText_; }

 private:
  bool MainIsFront() const;
  bool Shown(WindowVariant kind) const;  // `kind` is the front window

  Flow& flow_;
  std::string endText_;
};

}  // namespace orvanel
