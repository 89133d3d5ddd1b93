// Each presenter operation once, as a run that ends in a checksum error calls
// them: enough to show where every one of them lands.
#pragma once
#include "protocol/presenter.h"

namespace orvanel::testing {

inline void RunEveryPresenterOperation(StatusPresenter& p) {
  p.ShowBusyControls();
  p.ShowStatus("Search Device", clBlack);
  DeviceInfo info;
  info.Extended = true;
  info.BootloaderVersion = 9;
  p.ShowDeviceInfo(info);
  p.ShadeBanner(1);
  p.SearchStarted();
  p.ShowResend(0);
  p.ShowOutcome(" CHK Error !! ", clRed, 0);
  p.ShowIdleControls();
}

}  // namespace orvanel::testing
