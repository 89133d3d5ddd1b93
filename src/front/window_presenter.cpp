/*
 * Words the steps of a run for whichever window is in front. Most methods branch on Front() and
 * either write to a panel of a status bar, move the search bar or use the message line and outcome
 * display inherited from StatusPresenter. A step that the front window has no place for is dropped
 * silently, so the protocol can report every step without knowing the window.
 */
#include "front/window_presenter.h"

#include <cstdio>

namespace orvanel {

void WindowPresenter::ShowSearchTry(int attempt, int tries, ProgressBar& bar, StatusBar& status) {
  switch (Front()) {
    case WindowVariant::Loader:
      ShowStatus("Search Device", clBlack);
      // Counts down as the attempts go up: attempt 5 of 20 sets the bar to 15, and the last
      // attempt sets it to 0.
      bar.SetPosition(tries - attempt);
      return;
    case WindowVariant::Upgrade:
      bar.SetPosition(tries - attempt);
      status.SetPanelText(Panels.MessagePanel, "Search Device");
      return;
    case WindowVariant::Updater: {
      // The Updater window shows the number in its panel and leaves the progress bar untouched.
      char text[16];
      std::snprintf(text, sizeof text, "Try %d", attempt);
      status.SetPanelText(Panels.MessagePanel, text);
      return;
    }
  }
}

void WindowPresenter::ShowImageLoaded(std::int32_t length, std::int32_t end, StatusBar& status) {
  if (Front() != WindowVariant::Updater) return;
  char text[64];
  // The range is printed from 0 to the caller's end value, in hex: a length of 1024 with end 1023
  // reads "Loaded 1024 bytes (0000 to 03FF)".
  std::snprintf(text, sizeof text, "Loaded %d bytes (%04X to %04X)", length, 0, end);
  status.SetPanelText(Panels.InfoPanel, text);
}

void WindowPresenter::ShowBlockAddress(std::uint32_t address, StatusBar& status) {
  if (Front() != WindowVariant::Updater) return;
  char text[40];
  // The same address twice, decimal then hex: 4096 reads "Program 04096 (01000)".
  std::snprintf(text, sizeof text, "Program %05d (%05x)", address, address);
  status.SetPanelText(Panels.MessagePanel, text);
}

void WindowPresenter::ShowResend(int resend) {
  StatusBar* bar = MainStatusBar();
  // No main window in front means no place for the count, so the resend goes unreported here.
  if (bar == nullptr) return;
  char text[32];
  std::snprintf(text, sizeof text, "Resend %d", resend);
  bar->SetPanelText(Panels.MessagePanel, text);
  bar->Repaint();  // the wait for the reply holds the event loop
}

void WindowPresenter::ShowFixBlock(StatusBar& status) {
  if (Front() != WindowVariant::Loader) status.SetPanelText(Panels.MessagePanel, "Fix Program");
}

void WindowPresenter::ShowEepromByte(int index, StatusBar& status) {
  const WindowVariant front = Front();
  // The Upgrade window uses its own bar instead of the one passed in, and that may be nullptr. The
  // Loader window has no text for this step, so it ends at the check below.
  StatusBar* bar = front == WindowVariant::Upgrade   ? UpgradeStatusBar()
                   : front == WindowVariant::Updater ? &status
                                                     : nullptr;
  if (bar == nullptr) return;
  char text[32];
  std::snprintf(text, sizeof text, "Program EEP %d", index);
  bar->SetPanelText(Panels.MessagePanel, text);
}

void WindowPresenter::ShowSuccess(StatusBar& status) {
  switch (Front()) {
    case WindowVariant::Loader:
      ShowStatus("Successfully updated", clGreen);
      return;
    case WindowVariant::Upgrade:
      status.SetPanelText(Panels.MessagePanel, "Program OK");
      return;
    case WindowVariant::Updater:
      // The Updater window reports success through the outcome display, not through the status bar
      // passed in.
      ShowOutcome(" Program Ok ", clGreen, 1);
      return;
  }
}

// Only the main window has room for the device beside the outcome.
void WindowPresenter::ShowImageWarning(const DeviceInfo& info, StatusBar& status) {
  if (Front() != WindowVariant::Updater) return;
  status.SetPanelText(Panels.DevicePanel, "Warning");
  ShowDeviceInfo(info);
}

}  // namespace orvanel
