// The Linux device source over a fake sysfs tree and port map.
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "serial/port_discovery.h"
#include "serial/port_source_linux.h"
#include "support/temp_dir.h"

// A folder that goes bad part-way through a listing, as a sysfs folder can
// when its adapter is unplugged during the scan. This program's readdir stands
// in front of the C library's, which std::filesystem calls.
namespace {

struct ReaddirFault {
  std::string directory;       // empty: no fault
  int entriesBeforeFailure = 0;
  int entriesGiven = 0;
  int failures = 0;
};
ReaddirFault readdirFault;

std::string DirectoryOf(DIR* stream) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(dirfd(stream));
  const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

bool IsDotEntry(const dirent* entry) {
  return std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
}

}  // namespace

extern "C" dirent* readdir(DIR* stream) {
  static auto* real = reinterpret_cast<dirent* (*)(DIR*)>(dlsym(RTLD_NEXT, "readdir"));
  ReaddirFault& fault = readdirFault;
  if (fault.directory.empty() || DirectoryOf(stream) != fault.directory) return real(stream);
  if (fault.entriesGiven >= fault.entriesBeforeFailure) {
    ++fault.failures;
    errno = EIO;
    return nullptr;
  }
  dirent* entry = real(stream);
  if (entry != nullptr && !IsDotEntry(entry)) ++fault.entriesGiven;
  return entry;
}

namespace orvanel {
namespace {

namespace fs = std::filesystem;

class FakeSysfs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root.path().empty());
    roots.sysClassTty = root.path() + "/sys/class/tty";
    roots.portMapDirectory = root.path() + "/ports";
    fs::create_directories(roots.sysClassTty);
    fs::create_directories(roots.portMapDirectory);
  }

  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = root.path() + "/" + relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text << "\n";
  }

  // /sys/class/tty/<tty> with device -> <deviceDir> (made under sys/devices).
  void AddTty(const std::string& tty, const std::string& deviceDir, const std::string& driver = "") {
    const fs::path device = root.path() + "/sys/devices/" + deviceDir;
    fs::create_directories(device);
    fs::create_directories(roots.sysClassTty + "/" + tty);
    fs::create_symlink(device, roots.sysClassTty + "/" + tty + "/device");
    if (driver.empty()) return;
    const fs::path driverDir = root.path() + "/sys/bus/drivers/" + driver;
    fs::create_directories(driverDir);
    fs::create_symlink(driverDir, device / "driver");
  }

  // Marks a folder under sys/devices as a USB interface of the device above it.
  void UsbInterface(const std::string& interfaceDir, const std::string& vendor, const std::string& product) {
    Write("sys/devices/" + interfaceDir + "/bInterfaceNumber", "00");
    const std::string device = "sys/devices/" + fs::path(interfaceDir).parent_path().string();
    Write(device + "/idVendor", vendor);
    Write(device + "/idProduct", product);
  }

  void MapEntry(const std::string& name, const std::string& target) {
    fs::create_symlink(target, roots.portMapDirectory + "/" + name);
  }

  std::vector<PortDevice> Snapshot() {
    auto source = MakeLinuxPortSource(roots);
    auto list = source->OpenList();
    std::vector<PortDevice> devices;
    EXPECT_TRUE(source->BeginListing());
    for (std::uint32_t i = 0;; ++i) {
      auto device = list->DeviceAt(i);
      if (!device) break;
      devices.push_back(*device);
    }
    source->EndListing();
    EXPECT_TRUE(list->Close());
    EXPECT_FALSE(list->Close());
    return devices;
  }

  testing::TempDir root;
  LinuxPortRoots roots;
};

std::vector<std::string> Names(const std::vector<PortDevice>& devices) {
  std::vector<std::string> names;
  // Every entry leads with its COM name, as the rest of the program shows it.
  for (const auto& device : devices) {
    const std::string lead = device.portName + " \u2014 ";
    const std::string& friendly = device.friendlyName;
    names.push_back(device.portName + " = " +
                    (friendly.rfind(lead, 0) == 0 ? friendly.substr(lead.size()) : "no lead: " + friendly));
  }
  return names;
}

TEST_F(FakeSysfs, PortMapFirstThenRealDevicesInComOrder) {
  AddTty("ttyUSB3", "usb1/1-1/1-1:1.0/ttyUSB3", "ftdi_sio");
  UsbInterface("usb1/1-1/1-1:1.0", "0403", "6001");
  Write("sys/devices/usb1/1-1/product", "FT232R USB UART");
  Write("sys/devices/usb1/1-1/manufacturer", "FTDI");
  AddTty("ttyACM0", "usb1/1-2/1-2:1.0", "cdc_acm");
  UsbInterface("usb1/1-2/1-2:1.0", "2341", "0043");
  AddTty("ttyS0", "platform/serial8250/tty/ttyS0", "serial8250");
  Write("sys/class/tty/ttyS0/type", "4");
  AddTty("ttyS1", "platform/serial8250/tty/ttyS1", "serial8250");
  Write("sys/class/tty/ttyS1/type", "0");                   // no UART answers there
  fs::create_directories(roots.sysClassTty + "/tty0");      // virtual console: no device
  AddTty("ttyUSB40", "usb1/1-3/1-3:1.0/ttyUSB40");          // outside the table
  AddTty("ttyAMA0", "platform/uart");                        // outside the table
  MapEntry("COM9", "/dev/null");
  MapEntry("COM2", "/dev/null");
  MapEntry("COM7", root.path() + "/gone");                   // dangling
  MapEntry("notes", "/dev/null");
  MapEntry("com3", "/dev/null");                             // the resolver only knows COM3
  MapEntry("COM256", "/dev/null");                           // the port table's last
  MapEntry("COM257", "/dev/null");                           // past it: --port refuses it

  EXPECT_EQ(Names(Snapshot()), (std::vector<std::string>{
                                   "COM2 = /dev/null (port map)",
                                   "COM9 = /dev/null (port map)",
                                   "COM256 = /dev/null (port map)",
                                   "COM1 = Serial port (/dev/ttyS0)",
                                   "COM36 = FTDI FT232R USB UART (/dev/ttyUSB3)",
                                   "COM65 = USB serial port 2341:0043 (/dev/ttyACM0)",
                               }));
}

TEST_F(FakeSysfs, MapEntryShadowsTheTableDeviceOfItsName) {
  AddTty("ttyUSB3", "usb1/1-1/1-1:1.0/ttyUSB3", "ftdi_sio");
  MapEntry("COM36", "/dev/null");
  EXPECT_EQ(Names(Snapshot()), (std::vector<std::string>{"COM36 = /dev/null (port map)"}));
  // Also when it leads nowhere: --port COM36 opens the entry, not the table's port.
  fs::remove(roots.portMapDirectory + "/COM36");
  MapEntry("COM36", root.path() + "/gone");
  EXPECT_TRUE(Names(Snapshot()).empty());
}

TEST_F(FakeSysfs, MissingRootsGiveAnEmptyList) {
  roots.sysClassTty = root.path() + "/nowhere";
  roots.portMapDirectory = root.path() + "/nowhere-either";
  EXPECT_TRUE(Snapshot().empty());
}

TEST_F(FakeSysfs, DiscoveryListsTheSourceThroughTheCallerFields) {
  AddTty("ttyUSB3", "usb1/1-1/1-1:1.0/ttyUSB3");
  UsbInterface("usb1/1-1/1-1:1.0", "0403", "6001");
  Write("sys/devices/usb1/1-1/product", "FT232R USB UART");
  MapEntry("COM2", "/dev/null");
  PortDiscovery discovery(MakeLinuxPortSource(roots));
  auto list = discovery.PortListOpen();
  char port[kPortFieldSize];
  char friendly[kPortFieldSize];
  ASSERT_EQ(discovery.PortListNext(list.get(), port, friendly), 1);
  EXPECT_STREQ(port, "COM2");
  ASSERT_EQ(discovery.PortListNext(list.get(), port, friendly), 1);
  EXPECT_STREQ(port, "COM36");
  EXPECT_STREQ(friendly, "COM36 \u2014 FT232R USB UART (/dev/ttyUSB3)");
  EXPECT_EQ(discovery.PortListNext(list.get(), port, friendly), 0);
  EXPECT_EQ(discovery.PortListClose(std::move(list)), 1);
}

// Listing ports must never throw: a folder that cannot be read, or fails
// after its first entry, costs its own ports at most, never the others.
TEST_F(FakeSysfs, AFolderThatCannotBeReadCostsOnlyItsOwnPorts) {
  AddTty("ttyUSB3", "usb1/1-1/1-1:1.0/ttyUSB3");
  UsbInterface("usb1/1-1/1-1:1.0", "0403", "6001");
  Write("sys/devices/usb1/1-1/product", "FT232R USB UART");
  MapEntry("COM2", "/dev/null");
  const std::string mapped = "COM2 = /dev/null (port map)";
  const std::string usb = "COM36 = FT232R USB UART (/dev/ttyUSB3)";
  struct Case {
    std::string directory;
    int entriesBeforeFailure;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {roots.sysClassTty, 1, {mapped, usb}},
      {roots.sysClassTty, 0, {mapped}},
      {roots.portMapDirectory, 1, {mapped, usb}},
      {roots.portMapDirectory, 0, {usb}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory + " fails after " + std::to_string(c.entriesBeforeFailure) + " entries");
    readdirFault = ReaddirFault{fs::canonical(c.directory).string(), c.entriesBeforeFailure};
    std::vector<PortDevice> devices;
    EXPECT_NO_THROW(devices = Snapshot());
    const int failures = readdirFault.failures;
    readdirFault = ReaddirFault{};
    EXPECT_GT(failures, 0);  // the fault was there to be met
    EXPECT_EQ(Names(devices), c.expected);
  }
}

}  // namespace
}  // namespace orvanel
