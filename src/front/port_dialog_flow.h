// TForm3 "Setup", the port setup dialog: lists the ports the machine has now
// and makes the chosen one the selected port.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "front/form_views.h"

namespace orvanel {

class Flow;

class PortDialogFlow {
 public:
  PortDialogFlow(Flow& flow, const PortDialogViews& views);

  const PortDialogViews& Views() const { return v_; }
  // The port names of the hidden list, as last filled.
  const std::vector<std::string>& PortNames() const { return portNames_; }

  void FillPortLists();
  std::int16_t FindPortItem(std::int16_t port) const;
  std::int16_t PortFromItem(std::int16_t index) const;

  void FormShow();      // the dialog is being shown: refill, select the port
  void Button1Click();  // Ok
  void Button2Click();  // Cancel

 private:
  void SelectCurrentPort();

  Flow& flow_;
  PortDialogViews v_;
  std::vector<std::string> portNames_;
};

}  // namespace orvanel
