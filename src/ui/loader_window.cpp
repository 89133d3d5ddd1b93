#include "ui/loader_window.h"

#include <QCloseEvent>

#include "shell/build_stamp.h"
#include "shell/identity.h"
#include "shell/setting_number.h"
#include "shell/titles.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui/front_window.h"
#include "ui/qt_presenter.h"
#include "ui/serial_setup_dialog.h"
#include "ui/text.h"
#include "ui_loader_window.h"

namespace orvanel {

namespace {
constexpr int kPromptHeight = 25;
}

TForm6::TForm6(AppContext& app) : app_(app), ui_(std::make_unique<Ui::TForm6>()) {
  ui_->setupUi(this);
  ApplyDesign(this);
  const std::string caption = LoaderCaption(app_.IdentityText(), BuildDate());
  SetFrontCaption(app_, this, caption);
  clearLabel();
  ui_->Label5->setText(ToQString(app_.IdentityText()));

  Protocol& protocol = app_.protocol;
  const std::string saved = app_.ReadPortSetting();
  if (!saved.empty()) {
    protocol.SelectedPort = ParseSettingNumber(saved);
    protocol.OpenedPort = static_cast<std::int16_t>(protocol.SelectedPort + 1);
  } else {
    protocol.SelectedPort = 0;
    protocol.OpenedPort = -1;
  }
  if (protocol.OpenedPort < 0) ui_->Label1->setText(kPortNotValid);

  const std::string& id = app_.IdentityText();
  if (ContainsToken(id, "YOQ") || ContainsToken(id, "JUX")) {
    protocol.LoaderSearchFlag = 1;
    ui_->Image1->hide();
    setWindowTitle(ToQString(caption + kLoaderNoPictureSuffix));
  } else {
    ui_->Image1->show();
  }
  app_.images.BuildImageTable(app_.ImageSet());
}

TForm6::~TForm6() = default;

void TForm6::clearLabel() {
  ui_->ProgressBar1->SetPosition(0);
  ui_->Label1->setAlignment(Qt::AlignLeft | kLoaderLineBottom);
  SetLabelTextColour(ui_->Label1, clBlack);
  SetLabelFont(ui_->Label1, kPromptHeight, false, true);
  ui_->Label1->setText(kLoaderPrompt);
  ui_->Label6->clear();
  ui_->Label7->clear();
}

void TForm6::Button1Click() {
  if (running_ || app_.ShuttingDown()) return;
  RunningScope scope(running_);
  clearLabel();
  Protocol& protocol = app_.protocol;
  const std::int16_t found = protocol.SearchDevice(*ui_->ProgressBar1, *ui_->StatusBar1);
  if (app_.ShuttingDown()) return;
  switch (found) {
    case -2:
      app_.presenter.ShowStatus(kDeviceNotFound, clBlack);
      break;
    case -1:
      app_.presenter.ShowStatus(kPortNotValid, clRed);
      break;
    case 0:
      protocol.PrgMode(*ui_->ProgressBar1, *ui_->StatusBar1);
      break;
    default:
      break;  // the search has reported it
  }
}

void TForm6::Button2Click() {
  app_.presenter.ShowIdleControls();
  app_.protocol.AbortRequested = 1;
  ui_->ProgressBar1->SetState(BarState::Error);
}

void TForm6::ChangePort1Click() {
  QWidget* dialog = app_.Form3;
  if (dialog != nullptr) {
    dialog->setWindowFlags(Qt::Tool);
    dialog->move(pos());
    ShowModeless(dialog);
  }
  clearLabel();
}

void TForm6::closeEvent(QCloseEvent* event) {
  CloseFrontWindow(app_);
  event->accept();
}

}  // namespace orvanel
