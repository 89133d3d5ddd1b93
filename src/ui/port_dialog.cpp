/*
 * Builds the port setup form, offers its window and combo boxes as views, and forwards item
 * lookups to the flow's Form3.
 */
#include "ui/port_dialog.h"

#include "front/port_dialog_flow.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui_port_dialog.h"

namespace orvanel {

namespace {

// Runs during the initialisation of ui_, so the combo box views find their widgets already
// created.
Ui::TForm3* SetUp(QWidget* form, Ui::TForm3* ui) {
  ui->setupUi(form);
  ApplyDesign(form);
  return ui;
}

}  // namespace

TForm3::TForm3(AppContext& app)
    : app_(app),
      ui_(SetUp(this, new Ui::TForm3)),
      window_(this),
      comboBox1_(ui_->ComboBox1),
      comboBox2_(ui_->ComboBox2) {
  views_.Window = &window_;
  views_.ComboBox1 = &comboBox1_;
  views_.ComboBox2 = &comboBox2_;
}

TForm3::~TForm3() = default;

PortDialogFlow* TForm3::Flow() const { return app_.flow().Form3; }

// Gives 0 while the flow has no Form3.
std::int16_t TForm3::PortFromItem(std::int16_t index) const {
  return Flow() ? Flow()->PortFromItem(index) : 0;
}

}  // namespace orvanel
