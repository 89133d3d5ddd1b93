// Simulated devices that the test image set can program, and what their
// memory must hold afterwards.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config.h"
#include "device.h"
#include "images/generated_image_set.h"
#include "memory_model.h"

namespace orvanel::testing {

devsim::ControllerConfig Controller(std::uint8_t family, std::uint8_t version, std::uint8_t board,
                                    std::uint8_t preparation);
// The test set's PIC18F26K80 slot is written for board 2, preparation 1;
// version 9 sends a device record.
devsim::ControllerConfig Controller26K80();

devsim::DeviceConfig OneController(const devsim::ControllerConfig& controller,
                                   std::vector<devsim::Failure> failures = {});
devsim::DeviceConfig Device26K80(std::vector<devsim::Failure> failures = {});
// The 26K80 with the test set's PIC18F25K80 (board 3) behind it: a device
// that a multi-image build updates in one START.
devsim::DeviceConfig Chain26K80And25K80();

// The test set's images for that chain alone, under a multi-image build's identity.
class ChainImageSet {
 public:
  ChainImageSet();
  ChainImageSet(const ChainImageSet&) = delete;
  ChainImageSet& operator=(const ChainImageSet&) = delete;
  const GeneratedImageSet& Set() const { return set_; }

 private:
  std::vector<GeneratedImage> images_;
  GeneratedImageSet set_{};
};

// What the controller holds after a whole update from a HEX file of the test set.
devsim::ExpectedMemory ExpectedAfterUpdate(const devsim::ControllerConfig& controller,
                                           const std::string& hexFile, std::uint32_t entryLength = 8);
// Empty when the device memory equals the image; else a description of the first difference.
std::string MemoryMismatch(const devsim::Device& device, const std::string& hexFile,
                           std::size_t controller = 0, std::uint32_t entryLength = 8);

}  // namespace orvanel::testing
