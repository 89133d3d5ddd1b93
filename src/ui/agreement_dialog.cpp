/*
 * Creates the form's widgets, wraps each in a view object and collects the views' addresses in
 * views_, through which other code reaches the form.
 */
#include "ui/agreement_dialog.h"

#include "ui/design.h"
#include "ui_agreement_dialog.h"

namespace orvanel {

namespace {

// Called from the initialiser list, since the view members after ui_ need widgets that exist only
// once setupUi has run.
Ui::TForm2* SetUp(QWidget* form, Ui::TForm2* ui) {
  ui->setupUi(form);
  ApplyDesign(form);
  return ui;
}

}  // namespace

TForm2::TForm2(AppContext&)
    : ui_(SetUp(this, new Ui::TForm2)),
      window_(this),
      label1_(ui_->Label1),
      label2_(ui_->Label2),
      groupBox1_(ui_->GroupBox1),
      richEdit1_(ui_->RichEdit1),
      checkBox1_(ui_->CheckBox1),
      button1_(ui_->Button1),
      button2_(ui_->Button2) {
  views_.Window = &window_;
  views_.Label1 = &label1_;
  views_.Label2 = &label2_;
  views_.GroupBox1 = &groupBox1_;
  views_.RichEdit1 = &richEdit1_;
  views_.CheckBox1 = &checkBox1_;
  views_.Button1 = &button1_;
  views_.Button2 = &button2_;
}

TForm2::~TForm2() = default;

}  // namespace orvanel
