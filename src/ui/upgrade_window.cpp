/*
 * Builds the widgets of one window and collects pointers to them, some through view adapters, in
 * views_ for outside code to use. The flow is not stored here; it is read from the AppContext on
 * each call.
 */
#include "ui/upgrade_window.h"

#include "front/upgrade_window_flow.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui_upgrade_window.h"

namespace orvanel {

namespace {

Ui::TForm5* SetUp(QMainWindow* form, Ui::TForm5* ui) {
  ui->setupUi(form);
  ApplyDesign(form);
  return ui;
}

}  // namespace

TForm5::TForm5(AppContext& app)
    : app_(app),
      ui_(SetUp(this, new Ui::TForm5)),
      window_(this),
      button1_(ui_->Button1),
      button2_(ui_->Button2),
      panel1_(ui_->Panel1) {
  views_.Window = &window_;
  views_.Button1 = &button1_;
  views_.Button2 = &button2_;
  views_.Panel1 = &panel1_;
  views_.ProgressBar1 = ui_->ProgressBar1;
  views_.ProgressBar2 = ui_->ProgressBar2;
  views_.StatusBar1 = ui_->StatusBar1;
}

TForm5::~TForm5() = default;

UpgradeWindowFlow* TForm5::Flow() const { return app_.flow().Form5; }

// With no flow set, the window counts as not running.
bool TForm5::Running() const { return Flow() != nullptr && Flow()->Running(); }

}  // namespace orvanel
