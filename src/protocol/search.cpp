// Device search: wake the bootloader with a search byte until it identifies itself.
#include "protocol/protocol.h"

namespace orvanel {

// OpenedPort is set before the attempt, so a port that failed is not tried again until
// SearchDevice sets it back to -1. A negative PortFlush is what marks the port as unusable.
void Protocol::OpenSelectedPort() {
  if (SelectedPort == OpenedPort) return;
  OpenedPort = SelectedPort;
  ports_.PortClose(SelectedPort);
  ports_.PortOpen(SelectedPort, wire::kLineBaud, wire::kParityNone, wire::kTwoStopBits,
                  wire::kDataBits, 0);
  ports_.PortSetModemLines(SelectedPort, true);
  if (ports_.PortFlush(SelectedPort) >= 0) return;
  presenter_.ShowOutcome("Invalid Port Com", clRed, 0);
  const std::string detail = ports_.LastOpenDetail(SelectedPort);
  if (detail.empty()) return;
  // "COM33 (/dev/ttyUSB0) is in use by ModemManager (pid 812)"
  presenter_.ShowPortDetail(PortNameText(SelectedPort) + " (" + ports_.LastOpenPath(SelectedPort) + ") is " + detail);
}

std::int16_t Protocol::SearchDevice(ProgressBar& bar, StatusBar& status) {
  OpenedPort = -1;
  presenter_.SearchStarted();
  bar.SetPosition(0);
  bar.SetSmooth(true);

  OpenSelectedPort();
  presenter_.ShowPortName(status, SelectedPort);
  presenter_.ShowBusyControls();
  // OpenSelectedPort returns nothing, so the flush is repeated to learn whether the port works.
  if (ports_.PortFlush(SelectedPort) < 0) {
    presenter_.ShowIdleControls();
    return -1;
  }

  Parser.ResetRecord();
  ProtectedStart = 0;
  ProtectedLength = 0;
  Parser.ClearIdentity();

  std::uint8_t searchByte = LoaderSearchFlag ? wire::kSearchLoader : wire::kSearchMain;
  // The Upgrade window's byte wins when both flags are set.
  if (UpgradeSearchFlag) searchByte = wire::kSearchUpgrade;
  bar.SetState(BarState::Paused);
  bar.SetMax(wire::kSearchTries);

  bool found = false;
  for (int i = 0; i < wire::kSearchTries && !found; ++i) {
    // Old input and the last identity are cleared before each try, so that a late answer is not
    // mixed with the new one. A time-out or an 'N' leads to the next try; 100 tries of 100 ms take
    // about 10 seconds.
    DrainInput();
    Parser.ClearIdentity();
    presenter_.ShowSearchTry(i, wire::kSearchTries, bar, status);
    SendCommandByte(searchByte);
    const int reply = WaitReply(wire::kSearchReplyMs);
    // WaitReply's -2 becomes -3 here, because -2 from this method means that no device was found.
    if (reply == -2) {
      ReportFailure(kFrameStopped);
      bar.SetPosition(0);
      return -3;
    }
    found = reply == 1;
  }

  bar.SetState(BarState::Normal);
  bar.SetPosition(0);
  if (!found) {
    status.SetPanelText(presenter_.Panels.MessagePanel, "Device not Found");
    presenter_.ShowIdleControls();
    return -2;
  }
  return 0;
}

}  // namespace orvanel
