/*
 * Drives a run over several controllers from one click: each pass of the loop searches for a
 * device, programs it and moves the overall bar, until nothing remains, a search fails or the
 * program shuts down. The constructor prepares the port, the image table and the panels that the
 * loop relies on. STOP only sets a flag on the shared Protocol, because its click arrives while
 * the start handler is still running.
 */
#include "front/upgrade_window_flow.h"

#include "front/flow.h"
#include "front/front_window_steps.h"
#include "front/port_dialog_flow.h"
#include "front/running_scope.h"
#include "shell/build_stamp.h"
#include "shell/titles.h"

namespace orvanel {

namespace {
constexpr int kBarGap = 5;
}

UpgradeWindowFlow::UpgradeWindowFlow(Flow& flow, const UpgradeWindowViews& views)
    : flow_(flow), v_(views) {
  // Leaving here keeps initialised_ false, so FormClose skips CloseFrontWindow for a window that
  // was never set up.
  if (!flow_.StartNotifier()) return;
  SetFrontCaption(flow_, *v_.Window, UpgradeCaption(flow_.IdentityText(), BuildDate()));

  Protocol& protocol = flow_.protocol;
  protocol.SelectedPort = SavedPortOrFirst(flow_.ReadPortSetting());
  // One below the selected port, e.g. 2 for 3, so the two fields differ at the start.
  protocol.OpenedPort = static_cast<std::int16_t>(protocol.SelectedPort - 1);
  ImageStore& images = flow_.images;
  images.BuildImageTable(flow_.ImageSet());
  StatusPresenter& presenter = flow_.Reporter();
  presenter.ShowPortName(*v_.StatusBar1, protocol.SelectedPort);
  presenter.Panels.DevicePanel = 3;
  protocol.UpgradeSearchFlag = 1;
  images.MultiImageMode = ContainsToken(flow_.IdentityText(), "QIV") ? 1 : 0;
  if (images.MultiImageMode != 0) {
    ProgressBarView& bar = *v_.ProgressBar1;
    bar.SetWidth(bar.Width() - v_.ProgressBar2->Width() - kBarGap);
    v_.ProgressBar2->SetVisible(true);
  }
  initialised_ = true;
}

void UpgradeWindowFlow::Button1Click() {
  // The protocol pumps events inside this handler, so a second click can arrive during a run and
  // must be dropped.
  if (running_ || flow_.ShuttingDown()) return;
  RunningScope scope(running_);
  Protocol& protocol = flow_.protocol;
  ProgressBarView& overall = *v_.ProgressBar2;
  // The extra step keeps the bar short of full until the end: 3 images give a maximum of 4, so 2
  // remaining shows 2 and 0 remaining shows 4.
  const int overallMax = flow_.images.MarkPresentImages() + 1;
  overall.SetPosition(0);
  overall.SetMax(overallMax);
  for (;;) {
    // Stays 0 when the search fails, which ends the loop below.
    std::int8_t remaining = 0;
    // Holds lastSearch_ by reference, so it sees the result assigned after its construction when
    // the pass ends.
    const RecordedRun record(flow_, *v_.StatusBar1, lastSearch_);  // one a controller
    lastSearch_ = protocol.SearchDevice(*v_.ProgressBar1, *v_.StatusBar1);
    if (lastSearch_ == 0 && !flow_.ShuttingDown()) {
      remaining = protocol.PrgMode(*v_.ProgressBar1, *v_.StatusBar1);
      overall.SetPosition(overallMax - remaining);
    }
    if (remaining == 0 || flow_.ShuttingDown()) break;
  }
}

void UpgradeWindowFlow::Button2Click() {
  flow_.Reporter().ShowIdleControls();
  flow_.protocol.AbortRequested = 1;
}

void UpgradeWindowFlow::SerialPort1Click() {
  if (flow_.Form3) flow_.Form3->Views().Window->Show();
}

void UpgradeWindowFlow::FormClose() {
  if (initialised_) CloseFrontWindow(flow_);
}

}  // namespace orvanel
