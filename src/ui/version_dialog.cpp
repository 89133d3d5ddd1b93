#include "ui/version_dialog.h"

#include <QShowEvent>

#include "ui/app_context.h"
#include "ui/design.h"
#include "ui/text.h"
#include "ui/version_lines.h"
#include "ui_version_dialog.h"

namespace orvanel {

TForm4::TForm4(AppContext& app) : app_(app), ui_(std::make_unique<Ui::TForm4>()) {
  ui_->setupUi(this);
  ApplyDesign(this);
}

TForm4::~TForm4() = default;

void TForm4::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TForm4::FormShow() {
  ui_->ListBox1->clear();
  FillVersionList();
}

void TForm4::FillVersionList() {
  ui_->ListBox1->addItem(kVersionListHeader);
  ui_->ListBox1->addItem(kVersionListRule);
  std::int8_t lineNumber = 0;
  for (const VersionEntry& entry : PresentCatalogueEntries(app_.images)) {
    AddVersionLine(lineNumber++, entry.deviceName, entry.boardByte, entry.preparationByte);
  }
}

void TForm4::AddVersionLine(std::int8_t lineNumber, const std::string& deviceName,
                            std::int8_t boardByte, std::uint8_t preparationByte) {
  ui_->ListBox1->addItem(
      ToQString(FormatVersionLine(lineNumber, deviceName, boardByte, preparationByte)));
}

void TForm4::Button1Click() { close(); }

}  // namespace orvanel
