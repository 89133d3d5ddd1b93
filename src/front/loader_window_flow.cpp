/*
 * Drives the Loader window from its creation to its close. The constructor puts the saved port
 * into the shared Protocol and builds the image table that a later run needs. Button1Click then
 * searches for a device and programs it on result 0, while Button2Click only leaves an abort
 * request in the same Protocol. A run is recorded when its handler returns.
 */
#include "front/loader_window_flow.h"

#include "front/flow.h"
#include "front/front_window_steps.h"
#include "front/port_dialog_flow.h"
#include "front/running_scope.h"
#include "shell/build_stamp.h"
#include "shell/setting_number.h"
#include "shell/titles.h"

namespace orvanel {

LoaderWindowFlow::LoaderWindowFlow(Flow& flow, const LoaderWindowViews& views)
    : flow_(flow), v_(views) {
  const std::string caption = LoaderCaption(flow_.IdentityText(), BuildDate());
  SetFrontCaption(flow_, *v_.Window, caption);
  clearLabel();
  v_.Label5->SetText(flow_.IdentityText());

  Protocol& protocol = flow_.protocol;
  const std::string saved = flow_.ReadPortSetting();
  if (!saved.empty()) {
    protocol.SelectedPort = ParseSettingNumber(saved);
    // One past the selected port, so the two differ and CloseFrontWindow closes nothing until a
    // port is really opened: a saved 2 gives 3.
    protocol.OpenedPort = static_cast<std::int16_t>(protocol.SelectedPort + 1);
  } else {
    protocol.SelectedPort = 0;
    protocol.OpenedPort = -1;
  }
  // With nothing stored OpenedPort is -1, and this text replaces the prompt clearLabel has just
  // set, so it must come after that call.
  if (protocol.OpenedPort < 0) v_.Label1->SetText(kPortNotValid);

  const std::string& id = flow_.IdentityText();
  if (ContainsToken(id, "YOQ") || ContainsToken(id, "JUX")) {
    protocol.LoaderSearchFlag = 1;
    v_.Image1->SetVisible(false);
    // Only the caption gains the suffix; the hint keeps the plain text from SetFrontCaption.
    v_.Window->SetCaption(caption + kLoaderNoPictureSuffix);
  } else {
    v_.Image1->SetVisible(true);
  }
  flow_.images.BuildImageTable(flow_.ImageSet());
}

void LoaderWindowFlow::clearLabel() {
  v_.ProgressBar1->SetPosition(0);
  v_.Label1->SetAlignment(TextAlign::Left);
  v_.Label1->SetTextColour(clBlack);
  v_.Label1->SetFont(kLoaderRegularHeight, false, true);
  v_.Label1->SetText(kLoaderPrompt);
  v_.Label6->SetText("");
  v_.Label7->SetText("");
}

void LoaderWindowFlow::Button1Click() {
  if (running_ || flow_.ShuttingDown()) return;
  RunningScope scope(running_);
  // Declared after the scope, so it is destroyed first and writes the record while running_ still
  // blocks a second start.
  const RecordedRun record(flow_, *v_.StatusBar1, lastSearch_);
  clearLabel();
  Protocol& protocol = flow_.protocol;
  lastSearch_ = protocol.SearchDevice(*v_.ProgressBar1, *v_.StatusBar1);
  if (flow_.ShuttingDown()) return;
  switch (lastSearch_) {
    case -2:
      flow_.Reporter().ShowStatus(kDeviceNotFound, clBlack);
      break;
    case -1:
      flow_.Reporter().ShowStatus(kPortNotValid, clRed);
      break;
    case 0:
      protocol.PrgMode(*v_.ProgressBar1, *v_.StatusBar1);
      break;
    default:
      break;  // the search has reported it
  }
}

void LoaderWindowFlow::Button2Click() {
  flow_.Reporter().ShowIdleControls();
  // Does not wait for the run: running_ stays true until Button1Click returns.
  flow_.protocol.AbortRequested = 1;
  v_.ProgressBar1->SetState(BarState::Error);
}

void LoaderWindowFlow::ChangePort1Click() {
  if (flow_.Form3 != nullptr) {
    WindowView& dialog = *flow_.Form3->Views().Window;
    if (!portDialogIsTool_) {
      dialog.SetToolBorder();
      portDialogIsTool_ = true;
    }
    dialog.MoveTo(v_.Window->Position());
    dialog.Show();
  }
  clearLabel();
}

void LoaderWindowFlow::FormClose() { CloseFrontWindow(flow_); }

}  // namespace orvanel
