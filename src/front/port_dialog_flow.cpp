/*
 * Lets the user pick a port from those found when the dialog appears. FormShow fills the two combo
 * boxes and portNames_ in step, so one index means the same port in all three, then selects the
 * current port. Ok turns the chosen index back into a port number and opens it; Cancel puts the
 * selection back.
 */
#include "front/port_dialog_flow.h"

#include "front/flow.h"
#include "front/port_items.h"

namespace orvanel {

PortDialogFlow::PortDialogFlow(Flow& flow, const PortDialogViews& views) : flow_(flow), v_(views) {}

// The fill comes first because the selection is looked up in portNames_.
void PortDialogFlow::FormShow() {
  FillPortLists();
  SelectCurrentPort();
}

void PortDialogFlow::FillPortLists() {
  v_.ComboBox1->Clear();
  v_.ComboBox2->Clear();
  portNames_.clear();
  PortDiscovery& discovery = flow_.discovery;
  std::unique_ptr<PortDeviceList> list = discovery.PortListOpen();
  char portName[kPortFieldSize] = {};
  char friendlyName[kPortFieldSize] = {};
  while (discovery.PortListNext(list.get(), portName, friendlyName) == 1) {
    v_.ComboBox1->Add(friendlyName);
    v_.ComboBox2->Add(portName);
    portNames_.emplace_back(portName);
  }
  discovery.PortListClose(std::move(list));
}

std::int16_t PortDialogFlow::FindPortItem(std::int16_t port) const {
  return orvanel::FindPortItem(portNames_, port);
}

std::int16_t PortDialogFlow::PortFromItem(std::int16_t index) const {
  return orvanel::PortFromItem(portNames_, index);
}

void PortDialogFlow::SelectCurrentPort() {
  // An empty list keeps nothing selected.
  if (portNames_.empty()) return;
  // A port missing from the list selects item 0: with COM3 and COM5 listed and SelectedPort 6
  // (COM7), COM3 is shown.
  v_.ComboBox1->SetCurrentIndex(FindPortItem(flow_.protocol.SelectedPort));
}

void PortDialogFlow::Button1Click() {
  const int selected = v_.ComboBox1->CurrentIndex();
  const std::int16_t port = PortFromItem(static_cast<std::int16_t>(selected));
  Protocol& protocol = flow_.protocol;
  // Choosing the current port again leaves it as it is, without a reopen. With an empty list
  // PortFromItem gives 0.
  if (port != protocol.SelectedPort) {
    protocol.SelectedPort = port;
    protocol.OpenSelectedPort();
  }
  v_.Window->Close();
}

void PortDialogFlow::Button2Click() {
  SelectCurrentPort();
  v_.Window->Close();
}

}  // namespace orvanel
