#include "serial/port_source_linux.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "serial/port_driver.h"
#include "serial/port_names.h"

namespace orvanel {

namespace fs = std::filesystem;

namespace {

// How far up from the tty's device the USB device is looked for (usb-serial
// port -> interface -> USB device is two steps; a cdc-acm tty sits on the
// interface itself).
constexpr int kUsbSearchDepth = 3;

std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::string();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
    line.pop_back();
  }
  return line;
}

bool Has(const fs::path& dir, const char* attribute) {
  std::error_code error;
  return fs::exists(dir / attribute, error);
}

// The USB interface and device a tty hangs off; both empty for an on-board
// UART. Only the device right above the interface counts: the strings of a
// hub or of the host controller's root hub further up name something else.
struct UsbPlace {
  fs::path interface;
  fs::path device;
};

UsbPlace FindUsbPlace(const fs::path& ttyDevice) {
  std::error_code error;
  fs::path dir = fs::canonical(ttyDevice, error);
  if (error) return {};
  for (int depth = 0; depth < kUsbSearchDepth && dir.has_relative_path(); ++depth) {
    if (Has(dir, "bInterfaceNumber")) {
      const fs::path device = dir.parent_path();
      if (Has(device, "idVendor") && ReadAttribute(device / "bDeviceClass") != "09") return {dir, device};
      return {};
    }
    dir = dir.parent_path();
  }
  return {};
}

// The ttys of one interface: usb-serial puts ttyUSB<n> folders in it, cdc-acm
// a "tty" folder holding ttyACM<n>.
int TtysOfInterface(const fs::path& interface) {
  int count = 0;
  std::error_code error;
  for (fs::directory_iterator it(interface, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("ttyUSB", 0) == 0) ++count;
    if (name != "tty") continue;
    std::error_code inner;
    for (fs::directory_iterator tty(it->path(), inner); !inner && tty != end; tty.increment(inner)) ++count;
  }
  return count;
}

// Interface names only tell ports apart when the device has several; a
// single CDC-ACM port would otherwise carry its class name as a suffix.
bool HasSeveralPorts(const fs::path& usbDevice) {
  int count = 0;
  std::error_code error;
  for (fs::directory_iterator it(usbDevice, error), end; !error && it != end; it.increment(error)) {
    if (Has(it->path(), "bInterfaceNumber")) count += TtysOfInterface(it->path());
  }
  return count > 1;
}

// "<manufacturer> <product>", the product alone when it already starts with
// the manufacturer, and ": <interface>" for a multi-port chip that names its ports.
std::string UsbStrings(const UsbPlace& usb) {
  const std::string product = ReadAttribute(usb.device / "product");
  const std::string maker = ReadAttribute(usb.device / "manufacturer");
  std::string text = product;
  if (!maker.empty() && product.rfind(maker, 0) != 0) text = product.empty() ? maker : maker + " " + product;
  const std::string interface = ReadAttribute(usb.interface / "interface");
  if (text.empty() || interface.empty() || interface == product || !HasSeveralPorts(usb.device)) return text;
  return text + ": " + interface;
}

// The name udev gives the adapter under /dev/serial/by-id, built from what
// the device reports; empty when there is no such link.
std::string ByIdName(const fs::path& byIdDir, const std::string& ttyName) {
  std::error_code error;
  for (fs::directory_iterator it(byIdDir, error), end; !error && it != end; it.increment(error)) {
    std::error_code linkError;
    const fs::path target = fs::read_symlink(it->path(), linkError);
    if (!linkError && target.filename() == ttyName) return it->path().filename().string();
  }
  return std::string();
}

// What a user recognises: the adapter's own strings, else its by-id name,
// else its USB ids; an on-board UART is a plain serial port.
std::string Describe(const fs::path& ttyDir, const std::string& ttyName, const fs::path& byIdDir) {
  const UsbPlace usb = FindUsbPlace(ttyDir / "device");
  if (usb.device.empty()) return "Serial port";
  const std::string strings = UsbStrings(usb);
  if (!strings.empty()) return strings;
  const std::string byId = ByIdName(byIdDir, ttyName);
  if (!byId.empty()) return byId;
  return "USB serial port " + ReadAttribute(usb.device / "idVendor") + ":" + ReadAttribute(usb.device / "idProduct");
}

// 8250-style ports exist in sysfs whether or not a UART answers; type 0 is "none".
bool HasHardware(const fs::path& ttyDir) {
  std::error_code error;
  if (!fs::exists(ttyDir / "device", error)) return false;
  if (!fs::exists(ttyDir / "type", error)) return true;
  return ReadAttribute(ttyDir / "type") != "0";
}

// Led by the COM name the rest of the program shows, so the user can tell
// the entries apart (Windows gives its own names, which say it already).
std::string Labelled(const std::string& comName, const std::string& text) {
  return comName + " \u2014 " + text;
}

class SnapshotList final : public PortDeviceList {
 public:
  explicit SnapshotList(std::vector<PortDevice> devices) : devices_(std::move(devices)) {}
  std::optional<PortDevice> DeviceAt(std::uint32_t index) override {
    if (index >= devices_.size()) return std::nullopt;
    return devices_[index];
  }
  bool Close() override {
    const bool wasOpen = open_;
    open_ = false;
    devices_.clear();
    return wasOpen;
  }

 private:
  std::vector<PortDevice> devices_;
  bool open_ = true;
};

class LinuxPortSource final : public PortDeviceSource {
 public:
  explicit LinuxPortSource(LinuxPortRoots roots) : roots_(std::move(roots)) {}

  std::unique_ptr<PortDeviceList> OpenList() override {
    std::set<int> entries;
    std::map<int, PortDevice> mapped = PortMapDevices(entries);
    std::map<int, PortDevice> sysfs = SysfsDevices();
    std::vector<PortDevice> devices;
    for (auto& [index, device] : mapped) devices.push_back(std::move(device));
    for (auto& [index, device] : sysfs) {
      // A map entry shadows the fixed-table device of its COM name, also one
      // that leads nowhere: the resolver opens the entry, not the table's port.
      if (entries.count(index) == 0) devices.push_back(std::move(device));
    }
    return std::make_unique<SnapshotList>(std::move(devices));
  }
  bool BeginListing() override { return true; }
  void EndListing() override {}

 private:
  // Keyed by port index, so both parts come in COM order.
  // entries: the index of every exact-named entry, listed or not.
  std::map<int, PortDevice> PortMapDevices(std::set<int>& entries) const {
    std::map<int, PortDevice> ports;
    const std::string dir = roots_.portMapDirectory.empty() ? TrustedPortMapDirectory() : roots_.portMapDirectory;
    std::error_code error;  // a listing shows what could be read, never throws
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
      const fs::directory_entry& entry = *it;
      const std::string name = entry.path().filename().string();
      const int index = ComIndexFromName(name);
      std::error_code ignored;
      // Only names --port and the driver take: exact, within the port table
      // (COM257 on cannot be opened), and leading to a device.
      if (index < 0 || index >= kHighestPortIndex || name != ComName(index)) continue;
      entries.insert(index);
      if (!fs::is_character_file(entry.path(), ignored)) continue;
      const fs::path target = fs::canonical(entry.path(), ignored);
      ports[index] = PortDevice{true, name, Labelled(name, target.string() + " (port map)")};
    }
    return ports;
  }

  std::map<int, PortDevice> SysfsDevices() const {
    std::map<int, PortDevice> ports;
    std::error_code error;
    for (fs::directory_iterator it(roots_.sysClassTty, error), end; !error && it != end; it.increment(error)) {
      const fs::directory_entry& entry = *it;
      const std::string ttyName = entry.path().filename().string();
      const int index = FixedTableIndex(ttyName);
      if (index < 0 || !HasHardware(entry.path())) continue;
      const std::string path = roots_.devDirectory + "/" + ttyName;
      const std::string text = Describe(entry.path(), ttyName, roots_.devDirectory + "/serial/by-id");
      ports[index] = PortDevice{true, ComName(index), Labelled(ComName(index), text + " (" + path + ")")};
    }
    return ports;
  }

  LinuxPortRoots roots_;
};

}  // namespace

std::unique_ptr<PortDeviceSource> MakeLinuxPortSource(LinuxPortRoots roots) {
  return std::make_unique<LinuxPortSource>(std::move(roots));
}

std::unique_ptr<PortDeviceSource> MakePlatformPortSource() { return MakeLinuxPortSource(LinuxPortRoots{}); }

}  // namespace orvanel
