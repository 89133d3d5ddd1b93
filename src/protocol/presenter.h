// The seam between the protocol and whatever shows it: the front windows of
// the flow, the console, or a recording fake in tests. The protocol reports
// what happened; which window and which panel show it is the presenter's choice.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace orvanel {

using Colour = std::uint32_t;
inline constexpr Colour clBlack = 0x00000000;
inline constexpr Colour clRed = 0x000000FF;
inline constexpr Colour clGreen = 0x00008000;
inline constexpr Colour clSilver = 0x00C0C0C0;
inline constexpr Colour clWhite = 0x00FFFFFF;
inline constexpr Colour clBtnFace = 0xFF00000F;

using OutcomeCode = std::uint8_t;

// Status-bar panel indexes, shared by all windows (the Upgrade window moves
// DevicePanel to 3 when it is created).
struct PanelIndexes {
  int PortPanel = 0;
  int MessagePanel = 1;
  int DevicePanel = 2;
  int InfoPanel = 3;
};

enum class BarState { Normal, Paused, Error };

class ProgressBar {
 public:
  virtual ~ProgressBar() = default;
  virtual void SetPosition(int position) = 0;
  virtual void SetMax(int max) = 0;
  virtual void SetSmooth(bool smooth) = 0;
  virtual void SetState(BarState state) = 0;
};

class StatusBar {
 public:
  virtual ~StatusBar() = default;
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  // Repaint at once (the "Resend %d" text must show inside a long wait).
  virtual void Repaint() {}
};

// What ShowDeviceInfo shows: the device as identified and the image chosen for it.
struct DeviceInfo {
  std::uint8_t BootloaderVersion = 0;
  std::uint8_t BoardCode = 0;
  std::uint8_t Preparation = 0;
  bool Extended = false;
  std::string RecordText;  // the DeviceRecord text as kept (first byte 0xFF already emptied)
  std::uint8_t ImageBoardCode = 0;
  std::uint8_t ImagePreparation = 0;
};

// "COM%d" with the index plus one, or "-----" for a negative index.
std::string PortNameText(std::int16_t selectedPort);

class StatusPresenter {
 public:
  virtual ~StatusPresenter() = default;
  PanelIndexes Panels;

  virtual void ShowOutcome(const std::string& text, Colour colour, OutcomeCode code) = 0;
  virtual void ShowStatus(const std::string& text, Colour colour) = 0;
  virtual void ShowDeviceInfo(const DeviceInfo& info) = 0;
  // The only operation that does not pick a window: it writes the bar it is given.
  virtual void ShowPortName(StatusBar& bar, std::int16_t selectedPort) {
    bar.SetPanelText(Panels.PortPanel, PortNameText(selectedPort));
  }
  // Why the port could not be opened, beyond "Invalid Port Com": who holds
  // it. Windows without a place for such a line leave it out.
  virtual void ShowPortDetail(const std::string& /*text*/) {}
  virtual void ShadeBanner(std::uint8_t shaded) = 0;
  virtual void ShowBusyControls() = 0;
  virtual void ShowIdleControls() = 0;

  // The steps of a run. `bar` and `status` are those the run was started
  // with; the presenter decides what, if anything, each step shows there.
  virtual void SearchStarted() = 0;
  // Before search byte `attempt` (from 0) of `tries`.
  virtual void ShowSearchTry(int attempt, int tries, ProgressBar& bar, StatusBar& status) = 0;
  // The image is checked and about to be written: `length` units, up to `end`.
  virtual void ShowImageLoaded(std::int32_t length, std::int32_t end, StatusBar& status) = 0;
  virtual void ShowBlockAddress(std::uint32_t address, StatusBar& status) = 0;
  // The device refused a frame and it is sent again (`resend` from 0).
  virtual void ShowResend(int resend) = 0;
  virtual void ShowFixBlock(StatusBar& status) = 0;
  virtual void ShowEepromByte(int index, StatusBar& status) = 0;
  virtual void ShowSuccess(StatusBar& status) = 0;
  // The image cannot be written to the device found (shown after the outcome).
  virtual void ShowImageWarning(const DeviceInfo& info, StatusBar& status) = 0;
};

// Lets the front end process its pending events inside every wait.
using EventPump = std::function<void()>;

}  // namespace orvanel
