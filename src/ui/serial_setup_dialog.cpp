/*
 * Lists the machine's ports in two combo boxes and applies the one chosen. The boxes run in
 * parallel: a row holds the friendly name in ComboBox1 and the port name in ComboBox2, so an index
 * from one is resolved through the other. Each showing refills both and then selects the current
 * port, in that order.
 */
#include "ui/serial_setup_dialog.h"

#include <QShowEvent>

#include "serial/port_discovery.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui/port_items.h"
#include "ui/text.h"
#include "ui_serial_setup_dialog.h"

namespace orvanel {

TForm3::TForm3(AppContext& app) : app_(app), ui_(std::make_unique<Ui::TForm3>()) {
  ui_->setupUi(this);
  ApplyDesign(this);
}

TForm3::~TForm3() = default;

void TForm3::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event is the system restoring the window; refilling then would discard a choice
  // not yet confirmed.
  if (!event->spontaneous()) FormShow();
}

void TForm3::FormShow() {
  FillPortLists();
  SelectCurrentPort();
}

void TForm3::FillPortLists() {
  ui_->ComboBox1->clear();
  ui_->ComboBox2->clear();
  PortDiscovery& discovery = app_.discovery;
  std::unique_ptr<PortDeviceList> list = discovery.PortListOpen();
  char portName[kPortFieldSize] = {};
  char friendlyName[kPortFieldSize] = {};
  // Any result other than 1 ends the list. The loop only lends the list out; ownership passes to
  // PortListClose afterwards.
  while (discovery.PortListNext(list.get(), portName, friendlyName) == 1) {
    ui_->ComboBox1->addItem(QString::fromLocal8Bit(friendlyName));
    ui_->ComboBox2->addItem(QString::fromLocal8Bit(portName));
  }
  discovery.PortListClose(std::move(list));
}

std::vector<std::string> TForm3::PortNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < ui_->ComboBox2->count(); ++i) {
    names.push_back(FromQString(ui_->ComboBox2->itemText(i)));
  }
  return names;
}

std::int16_t TForm3::FindPortItem(std::int16_t port) const {
  // The qualification is needed: inside the class the bare name would find this member instead of
  // the free function.
  return orvanel::FindPortItem(PortNames(), port);
}

std::int16_t TForm3::PortFromItem(std::int16_t index) const {
  return orvanel::PortFromItem(PortNames(), index);
}

void TForm3::SelectCurrentPort() {
  // An empty list keeps nothing selected.
  ui_->ComboBox1->setCurrentIndex(FindPortItem(app_.protocol.SelectedPort));
}

void TForm3::Button1Click() {
  const int selected = ui_->ComboBox1->currentIndex();
  const std::int16_t port = PortFromItem(static_cast<std::int16_t>(selected));
  Protocol& protocol = app_.protocol;
  // Confirming the same port leaves the connection alone. A new one is stored first, since
  // OpenSelectedPort takes no argument.
  if (port != protocol.SelectedPort) {
    protocol.SelectedPort = port;
    protocol.OpenSelectedPort();
  }
  close();
}

void TForm3::Button2Click() {
  SelectCurrentPort();
  close();
}

}  // namespace orvanel
