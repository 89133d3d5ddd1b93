// TForm6, the compact front window of the Loader variant.
#pragma once
#include <cstdint>

#include "front/form_views.h"

namespace orvanel {

class Flow;

inline constexpr const char* kLoaderPrompt = "Push 'Update FW' button and connect a device";
inline constexpr const char* kPortNotValid = "Port not valid. Select a new port.";
inline constexpr const char* kDeviceNotFound = "The device is not find.";

// Heights of the message line's two looks (prompt and regular, large).
inline constexpr int kLoaderRegularHeight = 25;
inline constexpr int kLoaderLargeHeight = 32;

class LoaderWindowFlow {
 public:
  LoaderWindowFlow(Flow& flow, const LoaderWindowViews& views);

  const LoaderWindowViews& Views() const { return v_; }
  bool Running() const { return running_; }
  // SearchDevice's result in the last start (0 found, -1 port, -2 no
  // device, -3 stopped); 0 before any.
  std::int16_t LastSearchResult() const { return lastSearch_; }

  void clearLabel();
  void Button1Click();       // "Update FW"
  void Button2Click();       // "Abort"
  void ChangePort1Click();   // menu "&Change Port"
  void FormClose();

 private:
  Flow& flow_;
  LoaderWindowViews v_;
  bool running_ = false;
  std::int16_t lastSearch_ = 0;
  bool portDialogIsTool_ = false;
};

}  // namespace orvanel
