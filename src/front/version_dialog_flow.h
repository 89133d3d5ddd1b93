// TForm4, the version list dialog: the catalogue images this build carries.
#pragma once
#include <cstdint>
#include <string>

#include "front/form_views.h"

namespace orvanel {

class Flow;

class VersionDialogFlow {
 public:
  VersionDialogFlow(Flow& flow, const VersionDialogViews& views);

  const VersionDialogViews& Views() const { return v_; }

  void FillVersionList();
  void AddVersionLine(std::int8_t lineNumber, const std::string& deviceName, std::int8_t boardByte,
                      std::uint8_t preparationByte);

  void FormShow();      // the dialog is being shown: rebuild the list
  void Button1Click();  // Ok

 private:
  Flow& flow_;
  VersionDialogViews v_;
};

}  // namespace orvanel
