/*
 * Builds configurations for simulated devices and works out what their memory must hold after an
 * update. The expected memory comes from the same HEX file and the controller's own configuration,
 * through BuildExpected(). MemoryMismatch() then compares it with the device's real memory.
 */
#include "support/sim_devices.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "build_settings.h"
#include "hex_reader.h"
#include "support/test_image_set.h"

namespace orvanel::testing {

devsim::ControllerConfig Controller(std::uint8_t family, std::uint8_t version, std::uint8_t board,
                                    std::uint8_t preparation) {
  devsim::ControllerConfig c = devsim::MakeController(family, version);
  c.board = board;
  c.preparation = preparation;
  // Key constant and access token come from the build settings, so the simulated controller uses
  // the same values as the updater built with them.
  c.key_constant = build::kImageKeyConstant;
  c.access_token.assign(build::kAccessToken.begin(), build::kAccessToken.end());
  return c;
}

// Board, preparation, key and token stay as MakeController() sets them, unlike in Controller().
devsim::ControllerConfig Controller26K80() { return devsim::MakeController(0x48, 9); }

devsim::DeviceConfig OneController(const devsim::ControllerConfig& controller,
                                   std::vector<devsim::Failure> failures) {
  devsim::DeviceConfig config;
  config.chain.push_back(controller);
  config.failures = std::move(failures);
  return config;
}

devsim::DeviceConfig Device26K80(std::vector<devsim::Failure> failures) {
  return OneController(Controller26K80(), std::move(failures));
}

devsim::DeviceConfig Chain26K80And25K80() {
  devsim::DeviceConfig config = Device26K80();
  devsim::ControllerConfig second = devsim::MakeController(0x47, 9);
  // The board is set by hand to tell this controller from the first; its place in the chain is
  // index 1.
  second.board = 3;
  config.chain.push_back(second);
  return config;
}

ChainImageSet::ChainImageSet() {
  const GeneratedImageSet& all = TestImageSet();
  for (std::size_t i = 0; i < all.imageCount; ++i) {
    if (all.images[i].column == 8 || all.images[i].column == 9) images_.push_back(all.images[i]);
  }
  // set_ points into the buffer of images_, so it is filled after the last push_back, which could
  // move that buffer. Copying is deleted for the same reason: a copy would still point into the
  // original.
  set_ = {"QAJ QIV 1.0", images_.data(), images_.size()};
}

namespace {

devsim::SourceImage TestSetImage(const std::string& hexFile, const devsim::MemoryLayout& layout) {
  std::ifstream in(std::string(ORVANEL_SOURCE_DIR) + "/imagesets/testset/" + hexFile);
  std::stringstream text;
  text << in.rdbuf();
  devsim::HexBytes bytes;
  std::string error;
  devsim::ParseHex(text.str(), bytes, error);
  return devsim::ImageFromHex(bytes, layout);
}

}  // namespace

devsim::ExpectedMemory ExpectedAfterUpdate(const devsim::ControllerConfig& controller,
                                           const std::string& hexFile, std::uint32_t entryLength) {
  return devsim::BuildExpected(TestSetImage(hexFile, controller.layout), controller, entryLength);
}

std::string MemoryMismatch(const devsim::Device& device, const std::string& hexFile,
                           std::size_t controller, std::uint32_t entryLength) {
  // The lambda returns the configuration by value, so it stays usable after Inspect() ends.
  const devsim::ControllerConfig config = device.Inspect(
      [controller](const devsim::Engine& e) { return e.Controller(controller).config; });
  const devsim::ExpectedMemory expected = ExpectedAfterUpdate(config, hexFile, entryLength);
  const devsim::MemoryModel memory = device.Memory(controller);
  std::ostringstream out;
  // EEPROM is compared only when program memory matches, so one difference is reported at most. A
  // first program difference at 496 reads "program differs at 0x1f0"; with none in either, the
  // stream stays empty.
  if (auto at = devsim::FirstDifference(memory.Program(), expected.program)) {
    out << "program differs at 0x" << std::hex << *at;
  } else if (auto at = devsim::FirstDifference(memory.Eeprom(), expected.eeprom)) {
    out << "EEPROM differs at 0x" << std::hex << *at;
  }
  return out.str();
}

}  // namespace orvanel::testing
