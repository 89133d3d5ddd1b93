// The platform side of port discovery: a snapshot of the serial-port devices
// present now, read one device at a time. The listing rules (which names end
// a listing, LPT skipping, field sizes) live in port_discovery.h and are the
// same on every platform.
//
// Win32 (port_source_win32.cpp): OpenList = SetupAPI "Ports" class list,
// BeginListing/EndListing = load/free cfgmgr32 and resolve CM_Open_DevNode_Key,
// DeviceAt = SetupDiEnumDeviceInfo + hardware key "portname" + friendly name.
// Linux (port_source_linux.cpp): port-map entries, then sysfs tty devices.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvanel {

struct PortDevice {
  // False when the device's port name could not be read (hardware key not
  // opened, value missing or longer than 6 characters): ends the listing.
  bool nameReadable = true;
  std::string portName;      // as the system names it, e.g. "COM5" or "com4"
  std::string friendlyName;  // empty when the device has none
};

// One snapshot of the present devices: what the caller holds between
// PortListOpen and PortListClose. Destroying it without Close releases it too.
class PortDeviceList {
 public:
  virtual ~PortDeviceList() = default;
  // The device at a position (0 upward, stable for the life of the list);
  // nullopt past the end. Only called between BeginListing and EndListing of
  // the source that opened the list; an invalid list has no devices.
  virtual std::optional<PortDevice> DeviceAt(std::uint32_t index) = 0;
  // Destroys the snapshot now. True when it was destroyed; false for an
  // invalid list, a second Close, or when the system refused.
  virtual bool Close() = 0;
};

class PortDeviceSource {
 public:
  virtual ~PortDeviceSource() = default;
  // A fresh snapshot. Never null: when the system gives no list, an invalid
  // list (no devices, Close false). The source outlives the lists it opens.
  virtual std::unique_ptr<PortDeviceList> OpenList() = 0;
  // Starts a listing (once per listing, not per device). False: nothing can
  // be listed now, and EndListing is not called.
  virtual bool BeginListing() = 0;
  // Ends a listing begun with a successful BeginListing.
  virtual void EndListing() = 0;
};

// The build's source: SetupAPI on Windows, sysfs + port map on Linux.
std::unique_ptr<PortDeviceSource> MakePlatformPortSource();

}  // namespace orvanel
