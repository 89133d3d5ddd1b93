#include "serial/port_discovery.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "serial/port_driver.h"
#include "shell/text_bytes.h"

namespace orvanel {

namespace {

bool HasComPrefix(const std::string& name) {
  if (name.size() < 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return false;
  }
  return true;
}

// The leading decimal digits after "COM"; none give 0.
int PortNumber(const std::string& name) {
  int number = 0;
  for (std::size_t i = 3; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// Adapter strings are the device's own: no control character reaches a
// terminal or a list box, and a cut never splits a character.
void CopyField(const std::string& text, char* field) {
  // One byte less than the field, 199 of 200, so that the terminator below still fits.
  const std::string shown = CutAtCharacter(PrintableText(text), kPortFieldSize - 1);
  std::memcpy(field, shown.data(), shown.size());
  field[shown.size()] = '\0';
}

}  // namespace

PortDiscovery::PortDiscovery() : PortDiscovery(MakePlatformPortSource()) {}

PortDiscovery::PortDiscovery(std::unique_ptr<PortDeviceSource> source) : source_(std::move(source)) {}

PortDiscovery::~PortDiscovery() {
  // Balances a BeginListing whose walk was left before its end.
  if (inProgress_) source_->EndListing();
}

std::unique_ptr<PortDeviceList> PortDiscovery::PortListOpen() { return source_->OpenList(); }

int PortDiscovery::PortListClose(std::unique_ptr<PortDeviceList> list) {
  if (!list) return 0;
  return list->Close() ? 1 : 0;
}

int PortDiscovery::EndListing() {
  if (inProgress_) source_->EndListing();
  inProgress_ = false;
  return 0;
}

int PortDiscovery::PortListNext(PortDeviceList* list, char* portName, char* friendlyName) {
  if (list == nullptr || portName == nullptr) return -1;
  if (!inProgress_) {
    if (!source_->BeginListing()) return 0;
    inProgress_ = true;
    deviceIndex_ = 0;
  }
  for (;;) {
    const std::optional<PortDevice> device = list->DeviceAt(deviceIndex_);
    if (!device) return EndListing();
    if (!device->nameReadable || device->portName.size() > kPortNameMaxLength) return EndListing();
    ++deviceIndex_;
    if (!HasComPrefix(device->portName)) continue;  // LPT ports share the class
    if (PortNumber(device->portName) < 1) return EndListing();
    // Only names a port can be chosen by are offered (COM1 to COM256).
    if (PortNumber(device->portName) > kHighestPortIndex) continue;
    CopyField(device->portName, portName);
    if (friendlyName != nullptr) CopyField(device->friendlyName, friendlyName);
    return 1;
  }
}

}  // namespace orvanel
