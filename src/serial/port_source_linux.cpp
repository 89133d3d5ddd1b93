#include "serial/port_source_linux.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <vector>

#include "serial/port_names.h"

namespace orvanel {

namespace fs = std::filesystem;

namespace {

// How far up the device tree the USB strings are looked for (tty ->
// usb-serial port -> interface -> USB device is three steps).
constexpr int kAttributeSearchDepth = 5;

std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::string();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
    line.pop_back();
  }
  return line;
}

// The nearest ancestor of the device that carries the attribute.
std::string AttributeUpTree(const fs::path& device, const char* name) {
  std::error_code error;
  fs::path dir = fs::canonical(device, error);
  if (error) return std::string();
  for (int depth = 0; depth < kAttributeSearchDepth && dir.has_relative_path(); ++depth) {
    const std::string value = ReadAttribute(dir / name);
    if (!value.empty()) return value;
    dir = dir.parent_path();
  }
  return std::string();
}

std::string DriverName(const fs::path& device) {
  std::error_code error;
  const fs::path driver = fs::read_symlink(device / "driver", error);
  return error ? std::string() : driver.filename().string();
}

std::string Describe(const fs::path& device, const std::string& ttyName) {
  const std::string product = AttributeUpTree(device, "product");
  const std::string maker = AttributeUpTree(device, "manufacturer");
  if (!product.empty() && !maker.empty() && product.rfind(maker, 0) != 0) return maker + " " + product;
  if (!product.empty()) return product;
  if (!maker.empty()) return maker;
  const std::string driver = DriverName(device);
  return driver.empty() ? ttyName : driver;
}

// 8250-style ports exist in sysfs whether or not a UART answers; type 0 is "none".
bool HasHardware(const fs::path& ttyDir) {
  std::error_code error;
  if (!fs::exists(ttyDir / "device", error)) return false;
  if (!fs::exists(ttyDir / "type", error)) return true;
  return ReadAttribute(ttyDir / "type") != "0";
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
    std::map<int, PortDevice> mapped = PortMapDevices();
    std::map<int, PortDevice> sysfs = SysfsDevices();
    std::vector<PortDevice> devices;
    for (auto& [index, device] : mapped) devices.push_back(std::move(device));
    for (auto& [index, device] : sysfs) {
      // A map entry shadows the fixed-table device of its COM name.
      if (mapped.count(index) == 0) devices.push_back(std::move(device));
    }
    return std::make_unique<SnapshotList>(std::move(devices));
  }
  bool BeginListing() override { return true; }
  void EndListing() override {}

 private:
  // Keyed by port index, so both parts come in COM order.
  std::map<int, PortDevice> PortMapDevices() const {
    std::map<int, PortDevice> ports;
    const std::string dir = roots_.portMapDirectory.empty() ? PortMapDirectory() : roots_.portMapDirectory;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
      const std::string name = entry.path().filename().string();
      const int index = ComIndexFromName(name);
      std::error_code ignored;
      // Same rule as the driver's resolver: exact name, leading to a device.
      if (index < 0 || name != ComName(index) || !fs::is_character_file(entry.path(), ignored)) continue;
      const fs::path target = fs::canonical(entry.path(), ignored);
      ports[index] = PortDevice{true, name, target.string() + " (port map)"};
    }
    return ports;
  }

  std::map<int, PortDevice> SysfsDevices() const {
    std::map<int, PortDevice> ports;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(roots_.sysClassTty, error)) {
      const std::string ttyName = entry.path().filename().string();
      const int index = FixedTableIndex(ttyName);
      if (index < 0 || !HasHardware(entry.path())) continue;
      const std::string path = roots_.devDirectory + "/" + ttyName;
      ports[index] = PortDevice{true, ComName(index), Describe(entry.path() / "device", ttyName) + " (" + path + ")"};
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
