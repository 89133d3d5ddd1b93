// TForm5, the operator's front window of the Upgrade variant: one large
// START button that programs every image of a multi-image set in turn.
#pragma once
#include <cstdint>

#include "front/form_views.h"

namespace orvanel {

class Flow;

class UpgradeWindowFlow {
 public:
  UpgradeWindowFlow(Flow& flow, const UpgradeWindowViews& views);

  const UpgradeWindowViews& Views() const { return v_; }
  bool Initialised() const { return initialised_; }
  bool Running() const { return running_; }
  // SearchDevice's result in the last start (0 found, -1 port, -2 no
  // device, -3 stopped); 0 before any.
  std::int16_t LastSearchResult() const { return lastSearch_; }

  void Button1Click();      // "START": the search and programming loop
  void Button2Click();      // "STOP"
  void SerialPort1Click();  // menu "Serial Port"
  void FormClose();

 private:
  Flow& flow_;
  UpgradeWindowViews v_;
  bool initialised_ = false;
  bool running_ = false;
  std::int16_t lastSearch_ = 0;
};

}  // namespace orvanel
