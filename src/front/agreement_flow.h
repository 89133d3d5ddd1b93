// TForm2 "License Agreement": created hidden at start-up and never shown by
// the program itself; its texts still carry the build's titles.
#pragma once
#include "front/form_views.h"

namespace orvanel {

class Flow;

class AgreementFlow {
 public:
  // Fills the texts: the built-in agreement with its title line, the titles.
  AgreementFlow(Flow& flow, const AgreementViews& views);

  const AgreementViews& Views() const { return v_; }

  void CheckBox1Click();
  void Button1Click();  // "&Next >>"
  void Button2Click();  // "Exit"
  void FormClose();

 private:
  Flow& flow_;
  AgreementViews v_;
};

}  // namespace orvanel
