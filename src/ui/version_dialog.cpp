/*
 * Builds the dialog's widgets, exposes the window and its list through views_, and forwards new
 * version lines to the flow held by the AppContext.
 */
#include "ui/version_dialog.h"

#include "front/version_dialog_flow.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui_version_dialog.h"

namespace orvanel {

namespace {

// Called from the initialiser list, so ListBox1 exists before listBox1_ is built on it.
Ui::TForm4* SetUp(QWidget* form, Ui::TForm4* ui) {
  ui->setupUi(form);
  ApplyDesign(form);
  return ui;
}

}  // namespace

TForm4::TForm4(AppContext& app)
    : app_(app), ui_(SetUp(this, new Ui::TForm4)), window_(this), listBox1_(ui_->ListBox1) {
  views_.Window = &window_;
  views_.ListBox1 = &listBox1_;
}

TForm4::~TForm4() = default;

VersionDialogFlow* TForm4::Flow() const { return app_.flow().Form4; }

void TForm4::AddVersionLine(std::int8_t lineNumber, const std::string& deviceName,
                            std::int8_t boardByte, std::uint8_t preparationByte) {
  // Without a flow the line is dropped.
  if (VersionDialogFlow* flow = Flow()) {
    flow->AddVersionLine(lineNumber, deviceName, boardByte, preparationByte);
  }
}

}  // namespace orvanel
