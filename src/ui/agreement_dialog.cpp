#include "ui/agreement_dialog.h"

#include <QCloseEvent>

#include "front/agreement_flow.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui_agreement_dialog.h"

namespace orvanel {

namespace {

Ui::TForm2* SetUp(QWidget* form, Ui::TForm2* ui) {
  ui->setupUi(form);
  ApplyDesign(form);
  return ui;
}

}  // namespace

TForm2::TForm2(AppContext& app)
    : app_(app),
      ui_(SetUp(this, new Ui::TForm2)),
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

AgreementFlow* TForm2::Flow() const { return app_.flow().Form2; }

void TForm2::CheckBox1Click() {
  if (AgreementFlow* flow = Flow()) flow->CheckBox1Click();
}

void TForm2::Button1Click() {
  if (AgreementFlow* flow = Flow()) flow->Button1Click();
}

void TForm2::Button2Click() {
  if (AgreementFlow* flow = Flow()) flow->Button2Click();
}

void TForm2::closeEvent(QCloseEvent* event) {
  if (AgreementFlow* flow = Flow()) flow->FormClose();
  event->accept();
}

}  // namespace orvanel
