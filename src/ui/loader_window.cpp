/*
 * Builds the Loader form and exposes its widgets as views, while the running state is asked of the
 * flow object held by the context.
 */
#include "ui/loader_window.h"

#include "ui/app_context.h"
#include "ui/design.h"
#include "ui_loader_window.h"

namespace orvanel {

namespace {

// The widgets must exist before the view members are built from them, so setup happens while ui_
// is being initialised.
Ui::TForm6* SetUp(QMainWindow* form, Ui::TForm6* ui) {
  ui->setupUi(form);
  ApplyDesign(form);
  return ui;
}

}  // namespace

TForm6::TForm6(AppContext& app)
    : app_(app),
      ui_(SetUp(this, new Ui::TForm6)),
      window_(this),
      button1_(ui_->Button1),
      button2_(ui_->Button2),
      label1_(ui_->Label1),
      label5_(ui_->Label5),
      label6_(ui_->Label6),
      label7_(ui_->Label7),
      image1_(ui_->Image1) {
  views_.Window = &window_;
  views_.Button1 = &button1_;
  views_.Button2 = &button2_;
  views_.Label1 = &label1_;
  views_.Label5 = &label5_;
  views_.Label6 = &label6_;
  views_.Label7 = &label7_;
  views_.Image1 = &image1_;
  // These two go in without a wrapper, as the widgets themselves are what the views expect.
  views_.ProgressBar1 = ui_->ProgressBar1;
  views_.StatusBar1 = ui_->StatusBar1;
}

TForm6::~TForm6() = default;

// Looked up on each call, because the context builds this form before the flow's own creation
// step.
LoaderWindowFlow* TForm6::Flow() const { return app_.flow().Form6; }

bool TForm6::Running() const { return Flow() != nullptr && Flow()->Running(); }

}  // namespace orvanel
