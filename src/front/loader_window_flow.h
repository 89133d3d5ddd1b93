// TForm6, the compact front window of the Loader variant.
#pragma once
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

  void clearLabel();
  void Button1Click();       // "Update FW"
  void Button2Click();       // "Abort"
  void ChangePort1Click();   // menu "&Change Port"
  void FormClose();

 private:
  Flow& flow_;
  LoaderWindowViews v_;
  bool running_ = false;
  bool portDialogIsTool_ = false;
};

}  // namespace orvanel
