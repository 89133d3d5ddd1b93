// Port discovery as an iterator: open a device list, take the COM ports from
// it one at a time, close it. The rules are the same on every platform; the
// devices come from a PortDeviceSource (serial/port_source.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "serial/port_source.h"

namespace orvanel {

// The caller's fields for a port name and a friendly name hold this many
// bytes with the terminator; a longer friendly name is cut.
inline constexpr std::size_t kPortFieldSize = 200;
// A port name longer than this (COM1000) cannot be read and ends a listing.
inline constexpr std::size_t kPortNameMaxLength = 6;

class PortDiscovery {
 public:
  PortDiscovery();  // the platform's source
  explicit PortDiscovery(std::unique_ptr<PortDeviceSource> source);
  ~PortDiscovery();
  PortDiscovery(const PortDiscovery&) = delete;
  PortDiscovery& operator=(const PortDiscovery&) = delete;

  // A fresh device list; never null (an invalid list lists nothing).
  std::unique_ptr<PortDeviceList> PortListOpen();
  // 1: a COM port was found and written to portName (and friendlyName when
  // given), both fields kPortFieldSize bytes; 0: the listing has ended;
  // -1: list or portName is null (nothing changed).
  int PortListNext(PortDeviceList* list, char* portName, char* friendlyName);
  // 1 when the list was destroyed, 0 otherwise (null or invalid list).
  int PortListClose(std::unique_ptr<PortDeviceList> list);

  bool ListingInProgress() const { return inProgress_; }

 private:
  int EndListing();

  std::unique_ptr<PortDeviceSource> source_;
  bool inProgress_ = false;
  std::uint32_t deviceIndex_ = 0;
};

}  // namespace orvanel
