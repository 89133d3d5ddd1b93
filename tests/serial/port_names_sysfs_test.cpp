// Friendly names from sysfs trees laid out as real kernels lay them out:
// 5.10 and 6.1 (tty under the platform or PNP device), the serial-base layout
// of current kernels (tty under a "port" device of a "ctrl" device), USB
// adapters through usb-serial or cdc-acm, with and without their strings.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "serial/port_source_linux.h"
#include "support/temp_dir.h"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

// One entry of a tree: a file with its text, or (text starting "->") a
// relative symlink, as sysfs makes them.
struct Node {
  const char* path;
  // Attribute text is given without its line end, which Make adds. A link target is relative to
  // the folder that holds the link, not to the root of the tree.
  const char* text;
};

// One kernel layout and the name it must give. Paths are relative to a temporary root, so a row
// can place entries under dev/ as well as sys/.
struct LayoutCase {
  const char* label;
  const char* tty;
  const char* ttyDir;  // the tty's folder under sys/devices, where /sys/class/tty/<tty> leads
  std::vector<Node> nodes;
  // Written as a user would see it, without the leading port name. The test replaces the bracketed
  // path at the end, so a row must end in " (...)".
  const char* expected;
};

// The root hub above every USB case: its strings must never name the adapter.
const std::vector<Node> kRootHub = {
    {"sys/devices/pci0000:00/0000:00:14.0/usb1/idVendor", "1d6b"},
    {"sys/devices/pci0000:00/0000:00:14.0/usb1/idProduct", "0002"},
    {"sys/devices/pci0000:00/0000:00:14.0/usb1/bDeviceClass", "09"},
    {"sys/devices/pci0000:00/0000:00:14.0/usb1/product", "xHCI Host Controller"},
    {"sys/devices/pci0000:00/0000:00:14.0/usb1/manufacturer", "Linux 6.1.0 xhci-hcd"},
};

// A macro and not a constant, because the rows join it to the rest of each path by string literal
// concatenation, which works on literals only.
#define USB1 "sys/devices/pci0000:00/0000:00:14.0/usb1"

// The rows together fix the naming order for USB. Manufacturer and product come from the adapter's
// own device folder, not from a hub above it; a product that already begins with the manufacturer
// is not prefixed again. Without a product string the by-id link name is used, and without that
// link the ids, as in 1a86:7523. The interface text is added only in the two rows where the device
// carries two ttys, so the single-port MCP2221 omits its "CDC Abstract Control Model (ACM)". Ports
// outside USB are plain "Serial port".
const LayoutCase kCases[] = {
    {"5.10/6.1 legacy 8250 platform port", "ttyS1", "sys/devices/platform/serial8250/tty/ttyS1",
     {{"sys/devices/platform/serial8250/tty/ttyS1/device", "->../../../serial8250"},
      {"sys/devices/platform/serial8250/tty/ttyS1/type", "4"},
      {"sys/devices/platform/serial8250/driver", "->../../../bus/platform/drivers/serial8250"}},
     "Serial port (/dev/ttyS1)"},
    {"6.1 PNP0501 UART", "ttyS0", "sys/devices/pnp0/00:04/tty/ttyS0",
     {{"sys/devices/pnp0/00:04/tty/ttyS0/device", "->../../../00:04"},
      {"sys/devices/pnp0/00:04/tty/ttyS0/type", "4"},
      {"sys/devices/pnp0/00:04/id", "PNP0501"},
      {"sys/devices/pnp0/00:04/driver", "->../../../bus/pnp/drivers/serial"}},
     "Serial port (/dev/ttyS0)"},
    {"current serial-base port (driver \"port\")", "ttyS0", "sys/devices/pnp0/00:00/00:00:0/00:00:0.0/tty/ttyS0",
     {{"sys/devices/pnp0/00:00/00:00:0/00:00:0.0/tty/ttyS0/device", "->../../../00:00:0.0"},
      {"sys/devices/pnp0/00:00/00:00:0/00:00:0.0/tty/ttyS0/type", "4"},
      {"sys/devices/pnp0/00:00/00:00:0/00:00:0.0/driver", "->../../../../../bus/serial-base/drivers/port"},
      {"sys/devices/pnp0/00:00/00:00:0/driver", "->../../../../bus/serial-base/drivers/ctrl"},
      {"sys/devices/pnp0/00:00/id", "PNP0501"},
      {"sys/devices/pnp0/00:00/driver", "->../../../bus/pnp/drivers/serial"}},
     "Serial port (/dev/ttyS0)"},
    {"FTDI through usb-serial", "ttyUSB0", USB1 "/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0",
     {{USB1 "/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0/device", "->../../../ttyUSB0"},
      {USB1 "/1-2/1-2:1.0/ttyUSB0/driver", "->../../../../../../../bus/usb-serial/drivers/ftdi_sio"},
      {USB1 "/1-2/1-2:1.0/bInterfaceNumber", "00"},
      {USB1 "/1-2/idVendor", "0403"},
      {USB1 "/1-2/idProduct", "6001"},
      {USB1 "/1-2/bDeviceClass", "00"},
      {USB1 "/1-2/product", "FT232R USB UART"},
      {USB1 "/1-2/manufacturer", "FTDI"}},
     "FTDI FT232R USB UART (/dev/ttyUSB0)"},
    {"product string without a manufacturer: not the root hub's", "ttyUSB0", USB1 "/1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0",
     {{USB1 "/1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0/device", "->../../../ttyUSB0"},
      {USB1 "/1-1/1-1:1.0/bInterfaceNumber", "00"},
      {USB1 "/1-1/idVendor", "1a86"},
      {USB1 "/1-1/idProduct", "7523"},
      {USB1 "/1-1/bDeviceClass", "ff"},
      {USB1 "/1-1/product", "USB Serial"}},
     "USB Serial (/dev/ttyUSB0)"},
    {"no strings: the by-id name", "ttyUSB2", USB1 "/1-4/1-4:1.0/ttyUSB2/tty/ttyUSB2",
     {{USB1 "/1-4/1-4:1.0/ttyUSB2/tty/ttyUSB2/device", "->../../../ttyUSB2"},
      {USB1 "/1-4/1-4:1.0/bInterfaceNumber", "00"},
      {USB1 "/1-4/idVendor", "1a86"},
      {USB1 "/1-4/idProduct", "7523"},
      {"dev/serial/by-id/usb-1a86_USB2.0-Ser_-if00-port0", "->../../ttyUSB2"},
      {"dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "->../../ttyUSB0"}},
     "usb-1a86_USB2.0-Ser_-if00-port0 (/dev/ttyUSB2)"},
    {"no strings and no by-id link: the USB ids", "ttyUSB2", USB1 "/1-4/1-4:1.0/ttyUSB2/tty/ttyUSB2",
     {{USB1 "/1-4/1-4:1.0/ttyUSB2/tty/ttyUSB2/device", "->../../../ttyUSB2"},
      {USB1 "/1-4/1-4:1.0/bInterfaceNumber", "00"},
      {USB1 "/1-4/idVendor", "1a86"},
      {USB1 "/1-4/idProduct", "7523"}},
     "USB serial port 1a86:7523 (/dev/ttyUSB2)"},
    {"dual-port chip naming its interfaces", "ttyUSB1", USB1 "/1-5/1-5:1.1/ttyUSB1/tty/ttyUSB1",
     {{USB1 "/1-5/1-5:1.1/ttyUSB1/tty/ttyUSB1/device", "->../../../ttyUSB1"},
      {USB1 "/1-5/1-5:1.0/ttyUSB0/tty/ttyUSB0/device", "->../../../ttyUSB0"},
      {USB1 "/1-5/1-5:1.0/bInterfaceNumber", "00"},
      {USB1 "/1-5/1-5:1.0/interface", "Enhanced COM Port"},
      {USB1 "/1-5/1-5:1.1/bInterfaceNumber", "01"},
      {USB1 "/1-5/1-5:1.1/interface", "Standard COM Port"},
      {USB1 "/1-5/idVendor", "10c4"},
      {USB1 "/1-5/idProduct", "ea70"},
      {USB1 "/1-5/product", "CP2105 Dual USB to UART Bridge Controller"},
      {USB1 "/1-5/manufacturer", "Silicon Labs"}},
     "Silicon Labs CP2105 Dual USB to UART Bridge Controller: Standard COM Port (/dev/ttyUSB1)"},
    {"cdc-acm on its interface, behind a hub", "ttyACM0", USB1 "/1-3/1-3.2/1-3.2:1.0/tty/ttyACM0",
     {{USB1 "/1-3/1-3.2/1-3.2:1.0/tty/ttyACM0/device", "->../../../1-3.2:1.0"},
      {USB1 "/1-3/1-3.2/1-3.2:1.0/driver", "->../../../../../../../bus/usb/drivers/cdc_acm"},
      {USB1 "/1-3/1-3.2/1-3.2:1.0/bInterfaceNumber", "00"},
      {USB1 "/1-3/1-3.2/1-3.2:1.0/interface", "CDC Abstract Control Model (ACM)"},
      {USB1 "/1-3/1-3.2/idVendor", "04d8"},
      {USB1 "/1-3/1-3.2/idProduct", "00dd"},
      {USB1 "/1-3/1-3.2/product", "MCP2221 USB-I2C/UART Combo"},
      {USB1 "/1-3/1-3.2/manufacturer", "Microchip Technology Inc."},
      {USB1 "/1-3/bDeviceClass", "09"},
      {USB1 "/1-3/product", "USB2.0 Hub"},
      {USB1 "/1-3/manufacturer", "Generic"}},
     "Microchip Technology Inc. MCP2221 USB-I2C/UART Combo (/dev/ttyACM0)"},
    {"cdc-acm device with two ports, one per function", "ttyACM1", USB1 "/1-7/1-7:1.2/tty/ttyACM1",
     {{USB1 "/1-7/1-7:1.0/tty/ttyACM0/dev", "166:0"},
      {USB1 "/1-7/1-7:1.0/bInterfaceNumber", "00"},
      {USB1 "/1-7/1-7:1.0/interface", "Console"},
      {USB1 "/1-7/1-7:1.1/bInterfaceNumber", "01"},
      {USB1 "/1-7/1-7:1.2/tty/ttyACM1/device", "->../../../1-7:1.2"},
      {USB1 "/1-7/1-7:1.2/bInterfaceNumber", "02"},
      {USB1 "/1-7/1-7:1.2/interface", "Bootloader"},
      {USB1 "/1-7/1-7:1.3/bInterfaceNumber", "03"},
      {USB1 "/1-7/idVendor", "1d50"},
      {USB1 "/1-7/product", "Probe"},
      {USB1 "/1-7/manufacturer", "Acme"}},
     "Acme Probe: Bootloader (/dev/ttyACM1)"},
    {"product that already starts with the manufacturer", "ttyUSB0", USB1 "/1-6/1-6:1.0/ttyUSB0/tty/ttyUSB0",
     {{USB1 "/1-6/1-6:1.0/ttyUSB0/tty/ttyUSB0/device", "->../../../ttyUSB0"},
      {USB1 "/1-6/1-6:1.0/bInterfaceNumber", "00"},
      {USB1 "/1-6/idVendor", "067b"},
      {USB1 "/1-6/product", "Prolific USB-Serial Controller"},
      {USB1 "/1-6/manufacturer", "Prolific"}},
     "Prolific USB-Serial Controller (/dev/ttyUSB0)"},
};

#undef USB1

// Creates one entry, with any parent folders it needs, so rows can list their nodes in any order.
// A link path listed twice would throw, since create_symlink refuses an existing name.
void Make(const fs::path& root, const Node& node) {
  const fs::path path = root / node.path;
  fs::create_directories(path.parent_path());
  const std::string text = node.text;
  // Searching back from position 0 can match only at the start, so this is a prefix test; "->"
  // later in a text would leave it an ordinary file.
  if (text.rfind("->", 0) == 0) {
    // Drops the two marker characters: "->../../../ttyUSB0" becomes a link to "../../../ttyUSB0".
    // The target need not exist, and the driver links in the table do dangle.
    fs::create_symlink(text.substr(2), path);
  } else {
    // The added newline means the code under test has to strip it, or the names would not match.
    std::ofstream(path) << text << "\n";
  }
}

TEST(SysfsLayouts, FriendlyNamesAUserRecognises) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.label);
    // A new tree for each row, because rows reuse paths and tty names such as ttyUSB0 and
    // leftovers would mix with the next layout.
    testing::TempDir root;
    const fs::path base = root.path();
    fs::create_directories(base / c.ttyDir);
    // Added to the platform and PNP rows too, where no USB string may turn up in the name.
    for (const Node& node : kRootHub) Make(base, node);
    for (const Node& node : c.nodes) Make(base, node);
    fs::create_directories(base / "sys/class/tty");
    // The link is computed from the class folder that holds it; for ttyS1 it reads
    // "../../devices/platform/serial8250/tty/ttyS1". Only the row's own tty is linked, so the
    // second port of a two-port device exists under sys/devices but is not listed, and entry 0 is
    // the one being tested.
    fs::create_symlink(fs::relative(base / c.ttyDir, base / "sys/class/tty"), base / "sys/class/tty" / c.tty);

    LinuxPortRoots roots;
    roots.sysClassTty = (base / "sys/class/tty").string();
    // This folder is never created, so no port map entry can affect the listing.
    roots.portMapDirectory = (base / "ports").string();
    // No tty node is made in here. The by-id row must therefore be matched by where its link
    // points, to ttyUSB2, although that target is absent; the neighbouring link to ttyUSB0 must be
    // passed over.
    roots.devDirectory = (base / "dev").string();
    auto source = MakeLinuxPortSource(roots);
    auto list = source->OpenList();
    // DeviceAt is called between BeginListing and EndListing. A failed ASSERT leaves the whole
    // test, so the rows after it do not run.
    ASSERT_TRUE(source->BeginListing());
    const auto device = list->DeviceAt(0);
    // Closed before the result is checked, so a missing device does not leave the listing open
    // when the ASSERT returns.
    source->EndListing();
    ASSERT_TRUE(device.has_value());
    // Cut at the last " (" below: "Serial port (/dev/ttyS1)" keeps "Serial port" and then gets the
    // temporary dev folder's path. The port name is taken from the device itself, so its number is
    // not checked here.
    const std::string expected = std::string(c.expected);
    // Shown with the real /dev path; the fixture's dev folder stands in for it.
    EXPECT_EQ(device->friendlyName, device->portName + " \u2014 " + expected.substr(0, expected.rfind(" (")) + " (" +
                                        roots.devDirectory + "/" + c.tty + ")");
  }
}

}  // namespace
}  // namespace orvanel
