/*
 * Builds the main form, wraps its widgets in views for the flow and answers state questions by
 * asking the flow's Form1.
 */
#include "ui/main_window.h"

#include "front/main_window_flow.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui_main_window.h"

namespace orvanel {

namespace {

// Returns the ui it was given, so that ui_ takes ownership in the same step that creates the
// widgets for the views after it.
Ui::TForm1* SetUp(QMainWindow* form, Ui::TForm1* ui) {
  ui->setupUi(form);
  ApplyDesign(form);
  return ui;
}

}  // namespace

TForm1::TForm1(AppContext& app)
    : app_(app),
      ui_(SetUp(this, new Ui::TForm1)),
      window_(this),
      button1_(ui_->Button1),
      button2_(ui_->Button2),
      s1_(ui_->S1),
      label1_(ui_->Label1),
      label2_(ui_->Label2),
      label3_(ui_->Label3),
      label4_(ui_->Label4),
      image1_(ui_->Image1),
      image2_(ui_->Image2) {
  views_.Window = &window_;
  views_.Button1 = &button1_;
  views_.Button2 = &button2_;
  views_.S1 = &s1_;
  views_.Label1 = &label1_;
  views_.Label2 = &label2_;
  views_.Label3 = &label3_;
  views_.Label4 = &label4_;
  views_.Image1 = &image1_;
  views_.Image2 = &image2_;
  // The progress bar and status bar are stored directly, without a view object in between.
  views_.ProgressBar1 = ui_->ProgressBar1;
  views_.StatusBar1 = ui_->StatusBar1;
}

TForm1::~TForm1() = default;

// Null until the flow has created its Form1, which happens after this widget is constructed;
// callers must check.
MainWindowFlow* TForm1::Flow() const { return app_.flow().Form1; }

// A missing flow counts as not initialised.
bool TForm1::Initialised() const { return Flow() != nullptr && Flow()->Initialised(); }

bool TForm1::Running() const { return Flow() != nullptr && Flow()->Running(); }

}  // namespace orvanel
