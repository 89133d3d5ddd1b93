#include "ui/upgrade_window.h"

#include <QCloseEvent>

#include "shell/build_stamp.h"
#include "shell/identity.h"
#include "shell/setting_number.h"
#include "shell/titles.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui/front_window.h"
#include "ui/serial_setup_dialog.h"
#include "ui_upgrade_window.h"

namespace orvanel {

namespace {
constexpr int kBarGap = 5;
}

TForm5::TForm5(AppContext& app) : app_(app), ui_(std::make_unique<Ui::TForm5>()) {
  ui_->setupUi(this);
  ApplyDesign(this);
  if (!app_.StartNotifier()) return;
  SetFrontCaption(app_, this, UpgradeCaption(app_.IdentityText(), BuildDate()));

  Protocol& protocol = app_.protocol;
  const std::string saved = app_.ReadPortSetting();
  protocol.SelectedPort = saved.empty() ? 0 : ParseSettingNumber(saved);
  protocol.OpenedPort = static_cast<std::int16_t>(protocol.SelectedPort - 1);
  app_.images.BuildImageTable(app_.ImageSet());
  app_.presenter.ShowPortName(*ui_->StatusBar1, protocol.SelectedPort);
  app_.presenter.Panels.DevicePanel = 3;
  app_.images.MultiImageMode = ContainsToken(app_.IdentityText(), "QIV") ? 1 : 0;
  if (app_.images.MultiImageMode != 0) {
    QWidget* bar = ui_->ProgressBar1;
    bar->resize(bar->width() - ui_->ProgressBar2->width() - kBarGap, bar->height());
    ui_->ProgressBar2->show();
  }
  initialised_ = true;
}

TForm5::~TForm5() = default;

void TForm5::Button1Click() {
  if (running_ || app_.ShuttingDown()) return;
  RunningScope scope(running_);
  Protocol& protocol = app_.protocol;
  StateProgressBar& overall = *ui_->ProgressBar2;
  overall.setMinimum(0);
  overall.SetPosition(0);
  overall.SetMax(app_.images.MarkPresentImages() + 1);
  for (;;) {
    std::int8_t remaining = 0;
    if (protocol.SearchDevice(*ui_->ProgressBar1, *ui_->StatusBar1) == 0 && !app_.ShuttingDown()) {
      remaining = protocol.PrgMode(*ui_->ProgressBar1, *ui_->StatusBar1);
      overall.SetPosition(overall.maximum() - remaining);
    }
    if (remaining == 0 || app_.ShuttingDown()) break;
  }
}

void TForm5::Button2Click() {
  app_.presenter.ShowIdleControls();
  app_.protocol.AbortRequested = 1;
}

void TForm5::SerialPort1Click() { ShowModeless(app_.Form3); }

void TForm5::closeEvent(QCloseEvent* event) {
  if (initialised_) CloseFrontWindow(app_);
  event->accept();
}

}  // namespace orvanel
