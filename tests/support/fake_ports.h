// The ports of a fake machine, listed in order; a test may plug and unplug
// ports by changing `devices` between listings.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "serial/port_source.h"

namespace orvanel::testing {

class FakePortSource : public PortDeviceSource {
 public:
  explicit FakePortSource(std::vector<PortDevice> ports) : devices(std::move(ports)) {}
  std::unique_ptr<PortDeviceList> OpenList() override { return std::make_unique<List>(devices); }
  bool BeginListing() override { return true; }
  void EndListing() override {}

  std::vector<PortDevice> devices;

 private:
  class List : public PortDeviceList {
   public:
    explicit List(std::vector<PortDevice> ports) : devices_(std::move(ports)) {}
    std::optional<PortDevice> DeviceAt(std::uint32_t index) override {
      if (index >= devices_.size()) return std::nullopt;
      return devices_[index];
    }
    bool Close() override { return true; }

   private:
    std::vector<PortDevice> devices_;
  };
};

}  // namespace orvanel::testing
