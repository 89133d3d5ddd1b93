/*
 * Runs the main window, which exists in every variant but sets itself up only as the front window.
 * The constructor fills the shared Protocol's ports and builds the image table, and sets
 * initialised_ as its last step; FormClose relies on that flag. Button1Click searches and, on
 * result 0, programs, with running_ keeping out a second start.
 */
#include "front/main_window_flow.h"

#include "front/flow.h"
#include "front/front_window_steps.h"
#include "front/port_dialog_flow.h"
#include "front/running_scope.h"
#include "front/version_dialog_flow.h"
#include "shell/build_stamp.h"
#include "shell/titles.h"

namespace orvanel {

MainWindowFlow::MainWindowFlow(Flow& flow, const MainWindowViews& views) : flow_(flow), v_(views) {
  // The Upgrade and Loader flows must already be set on the flow here, or this window would take
  // itself for the front one.
  if (flow_.Form5 != nullptr || flow_.Form6 != nullptr) return;
  if (!flow_.StartNotifier()) return;
  ChoosePictures();
  SetFrontCaption(flow_, *v_.Window, LongTitle(flow_.IdentityText(), BuildDate()));
  v_.Label1->SetText(flow_.IdentityText());
  Protocol& protocol = flow_.protocol;
  protocol.SelectedPort = SavedPortOrFirst(flow_.ReadPortSetting());
  // Any value other than SelectedPort means no port is open yet; a saved 0 gives -1.
  protocol.OpenedPort = static_cast<std::int16_t>(protocol.SelectedPort - 1);
  flow_.images.BuildImageTable(flow_.ImageSet());
  flow_.Reporter().ShowPortName(*v_.StatusBar1, protocol.SelectedPort);
  initialised_ = true;
}

void MainWindowFlow::ChoosePictures() {
  const std::string& id = flow_.IdentityText();
  // Must precede the table below, which also holds ZUR: there a match keeps Image1 shown, here
  // both pictures are hidden.
  if (ContainsToken(id, "KT700") || ContainsToken(id, "ZUR")) {
    v_.Image1->SetVisible(false);
    v_.Image2->SetVisible(false);
    return;
  }
  static const char* const kProductTokens[] = {"KT", "YOQ", "JUX", "ZUR", "W.",
                                               "WY.", "Y.", "XOBEK", "XOBEN"};
  for (const char* token : kProductTokens) {
    if (ContainsToken(id, token)) return;  // the design: Image1 shown, Image2 hidden
  }
  v_.Image1->SetVisible(false);
  v_.Image2->SetVisible(true);
}

void MainWindowFlow::Button1Click() {
  if (running_ || flow_.ShuttingDown()) return;
  RunningScope scope(running_);
  // Holds lastSearch_ by reference, so the record written on any return below sees the new result.
  const RecordedRun record(flow_, *v_.StatusBar1, lastSearch_);
  Protocol& protocol = flow_.protocol;
  lastSearch_ = protocol.SearchDevice(*v_.ProgressBar1, *v_.StatusBar1);
  if (lastSearch_ != 0) return;
  // Shutdown may have begun during the search, so it is tested again before programming starts.
  if (flow_.ShuttingDown()) return;
  protocol.PrgMode(*v_.ProgressBar1, *v_.StatusBar1);
}

void MainWindowFlow::Button2Click() {
  // Uncovers Button1, but a click on it is ignored until the running handler has returned.
  v_.Button2->SetVisible(false);
  flow_.protocol.AbortRequested = 1;
}

void MainWindowFlow::S1Click() {
  v_.Label2->SetVisible(false);
  v_.Label2->Repaint();
  v_.Label3->SetVisible(false);
  v_.Label3->Repaint();
  if (flow_.Form3) flow_.Form3->Views().Window->Show();
}

void MainWindowFlow::Label1DblClick() {
  if (!flow_.Form4) return;
  WindowView& dialog = *flow_.Form4->Views().Window;
  dialog.SetCaption(VersionListCaption(v_.Label1->Text(), BuildTime(), BuildDate()));
  dialog.Show();
}

void MainWindowFlow::FormClose() {
  if (!initialised_) return;  // hidden and never set up: nothing to store
  CloseFrontWindow(flow_);
}

}  // namespace orvanel
