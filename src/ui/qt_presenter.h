// The status presenter of the Qt front end: every operation acts on the
// Loader window if it exists, else the Upgrade window, else the main window.
#pragma once
#include "protocol/presenter.h"

class QLabel;
class QWidget;

namespace orvanel {

class AppContext;

class QtStatusPresenter : public StatusPresenter {
 public:
  explicit QtStatusPresenter(AppContext& app) : app_(app) {}

  FrontWindow Front() const override;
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

 private:
  bool MainIsFront() const;

  AppContext& app_;
};

// Label looks shared by the presenter and the windows.
void SetLabelColours(QLabel* label, Colour background, Colour text);
void SetLabelTextColour(QLabel* label, Colour text);
void SetBackground(QWidget* widget, Colour background);

}  // namespace orvanel
