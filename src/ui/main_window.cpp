#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "shell/build_stamp.h"
#include "shell/setting_number.h"
#include "shell/titles.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui/front_window.h"
#include "ui/serial_setup_dialog.h"
#include "ui/text.h"
#include "ui/version_dialog.h"
#include "ui_main_window.h"

namespace orvanel {

TForm1::TForm1(AppContext& app) : app_(app), ui_(std::make_unique<Ui::TForm1>()) {
  ui_->setupUi(this);
  ApplyDesign(this);
  ui_->Label1->installEventFilter(this);
  if (app_.Form5 != nullptr || app_.Form6 != nullptr) return;
  if (!app_.StartNotifier()) return;
  ChoosePictures();
  SetFrontCaption(app_, this, LongTitle(app_.IdentityText(), BuildDate()));
  ui_->Label1->setText(ToQString(app_.IdentityText()));
  const std::string saved = app_.ReadPortSetting();
  app_.protocol.SelectedPort = saved.empty() ? 0 : ParseSettingNumber(saved);
  app_.protocol.OpenedPort = static_cast<std::int16_t>(app_.protocol.SelectedPort - 1);
  app_.images.BuildImageTable(app_.ImageSet());
  app_.presenter.ShowPortName(*ui_->StatusBar1, app_.protocol.SelectedPort);
  initialised_ = true;
}

TForm1::~TForm1() = default;

void TForm1::ChoosePictures() {
  const std::string& id = app_.IdentityText();
  if (ContainsToken(id, "KT700") || ContainsToken(id, "ZUR")) {
    ui_->Image1->hide();
    ui_->Image2->hide();
    return;
  }
  static const char* const kProductTokens[] = {"KT", "YOQ", "JUX", "ZUR", "W.",
                                               "WY.", "Y.", "XOBEK", "XOBEN"};
  for (const char* token : kProductTokens) {
    if (ContainsToken(id, token)) return;  // the design: Image1 shown, Image2 hidden
  }
  ui_->Image1->hide();
  ui_->Image2->show();
}

void TForm1::Button1Click() {
  if (running_ || app_.ShuttingDown()) return;
  RunningScope scope(running_);
  Protocol& protocol = app_.protocol;
  if (protocol.SearchDevice(*ui_->ProgressBar1, *ui_->StatusBar1) != 0) return;
  if (app_.ShuttingDown()) return;
  protocol.PrgMode(*ui_->ProgressBar1, *ui_->StatusBar1);
}

void TForm1::Button2Click() {
  ui_->Button2->hide();
  app_.protocol.AbortRequested = 1;
}

void TForm1::S1Click() {
  ui_->Label2->hide();
  ui_->Label2->repaint();
  ui_->Label3->hide();
  ui_->Label3->repaint();
  ShowModeless(app_.Form3);
}

void TForm1::Label1DblClick() {
  const std::string caption =
      VersionListCaption(FromQString(ui_->Label1->text()), BuildTime(), BuildDate());
  app_.Form4->setWindowTitle(ToQString(caption));
  ShowModeless(app_.Form4);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->Label1 && event->type() == QEvent::MouseButtonDblClick) {
    Label1DblClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TForm1::FormClose() {
  if (!initialised_) return;  // hidden and never set up: nothing to store
  CloseFrontWindow(app_);
}

}  // namespace orvanel
