// The steps of a run as each front window shows them: the main window counts
// tries and blocks in its status bar, the Loader window counts the search down
// on its message line, the Upgrade window counts it down on its bar.
#pragma once
#include "protocol/presenter.h"
#include "shell/identity.h"

namespace orvanel {

class WindowPresenter : public StatusPresenter {
 public:
  // The window the run is shown in.
  virtual WindowVariant Front() const = 0;
  // The main window's outcome bar (Label2), hidden when a search starts.
  virtual void HideOutcomeBar() {}
  // The status bar of the main window, where "Resend %d" goes; nullptr when
  // the main window is not the front window (it is never shown then).
  virtual StatusBar* MainStatusBar() { return nullptr; }
  // The Upgrade window's status bar ("Program EEP %d"); nullptr without it.
  virtual StatusBar* UpgradeStatusBar() { return nullptr; }

  void SearchStarted() override { HideOutcomeBar(); }
  void ShowSearchTry(int attempt, int tries, ProgressBar& bar, StatusBar& status) override;
  void ShowImageLoaded(std::int32_t length, std::int32_t end, StatusBar& status) override;
  void ShowBlockAddress(std::uint32_t address, StatusBar& status) override;
  void ShowResend(int resend) override;
  void ShowFixBlock(StatusBar& status) override;
  void ShowEepromByte(int index, StatusBar& status) override;
  void ShowSuccess(StatusBar& status) override;
  void ShowImageWarning(const DeviceInfo& info, StatusBar& status) override;
};

}  // namespace orvanel
