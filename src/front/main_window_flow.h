// TForm1, the main window of the Updater variant. It exists in every variant
// but does its own start-up work only when it is the front window.
#pragma once
#include <cstdint>

#include "front/form_views.h"

namespace orvanel {

class Flow;

class MainWindowFlow {
 public:
  // The creation steps (only in the Updater variant).
  MainWindowFlow(Flow& flow, const MainWindowViews& views);

  const MainWindowViews& Views() const { return v_; }
  bool Initialised() const { return initialised_; }
  bool Running() const { return running_; }
  // SearchDevice's result in the last start (0 found, -1 port, -2 no
  // device, -3 stopped); 0 before any.
  std::int16_t LastSearchResult() const { return lastSearch_; }

  void Button1Click();  // "&Update": search, then programming
  void Button2Click();  // "&Stop"
  void S1Click();       // menu "&Change port"
  void Label1DblClick();
  void FormClose();

 private:
  void ChoosePictures();

  Flow& flow_;
  MainWindowViews v_;
  bool initialised_ = false;
  bool running_ = false;
  std::int16_t lastSearch_ = 0;  // inside Button1Click: a second start is ignored
};

}  // namespace orvanel
