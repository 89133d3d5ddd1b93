#include "support/protocol_harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orvanel::testing {

devsim::ControllerConfig Controller(std::uint8_t family, std::uint8_t version, std::uint8_t board,
                                    std::uint8_t preparation) {
  devsim::ControllerConfig c = devsim::MakeController(family, version);
  c.board = board;
  c.preparation = preparation;
  c.key_constant = build::kImageKeyConstant;
  c.access_token.assign(build::kAccessToken.begin(), build::kAccessToken.end());
  return c;
}

devsim::DeviceConfig OneController(const devsim::ControllerConfig& controller,
                                   std::vector<devsim::Failure> failures) {
  devsim::DeviceConfig config;
  config.chain.push_back(controller);
  config.failures = std::move(failures);
  return config;
}

devsim::SourceImage TestSetImage(const std::string& hexFile, const devsim::MemoryLayout& layout) {
  std::ifstream in(std::string(ORVANEL_SOURCE_DIR) + "/imagesets/testset/" + hexFile);
  std::stringstream text;
  text << in.rdbuf();
  devsim::HexBytes bytes;
  std::string error;
  devsim::ParseHex(text.str(), bytes, error);
  return devsim::ImageFromHex(bytes, layout);
}

namespace {

bool SilenceExpected(const devsim::DeviceConfig& config) {
  for (const devsim::Failure& f : config.failures) {
    if (f.kind == devsim::Failure::Kind::kSilent || f.kind == devsim::Failure::Kind::kCloseAfter ||
        f.kind == devsim::Failure::Kind::kFlood) {
      return true;
    }
  }
  return false;
}

}  // namespace

Rig::Rig(devsim::DeviceConfig config, WindowVariant front, const GeneratedImageSet& set)
    : device(config),
      presenter(front),
      proto(ports, images, boot, presenter, [this] { Pump(); }, build::kAccessToken) {
  stopOnSilence = !SilenceExpected(config);
  device.Start();
  const std::string path = device.SlavePath();
  ports.SetPathResolver([path](int index) { return index == kRigPort ? path : std::string(); });
  images.BuildImageTable(set);
  presenter.mainBar = &status;
  proto.SelectedPort = kRigPort;
  // As the Upgrade window sets it up.
  proto.UpgradeSearchFlag = front == WindowVariant::Upgrade ? 1 : 0;
}

Rig::~Rig() {
  ports.PortClose(kRigPort);
  device.Stop();
}

void Rig::Pump() {
  ++pumps;
  if (stopOnSilence && proto.counters.framesUnanswered > 0 && !gaveUp) {
    gaveUp = true;
    ADD_FAILURE() << "the device left a frame unanswered; the run is stopped";
    proto.AbortRequested = 1;
  }
  if (onPump) onPump(*this);
}

std::int16_t Rig::Run() {
  const std::int16_t found = Search();
  if (found == 0) Program();
  return found;
}

std::vector<devsim::LogEntry> Rig::Frames(devsim::LogKind kind) const {
  std::vector<devsim::LogEntry> out;
  for (const devsim::LogEntry& entry : device.Log()) {
    if (entry.kind == kind) out.push_back(entry);
  }
  return out;
}

std::vector<std::uint8_t> Rig::CommandBytes() const {
  std::vector<std::uint8_t> out;
  for (const devsim::LogEntry& entry : Frames(devsim::LogKind::kCommand)) out.push_back(entry.command);
  return out;
}

std::string Rig::MemoryMismatch(const std::string& hexFile, std::size_t controller,
                                std::uint32_t entryLength) const {
  const devsim::ControllerConfig& config = device.Inspect(
      [controller](const devsim::Engine& e) { return e.Controller(controller).config; });
  const devsim::ExpectedMemory expected =
      devsim::BuildExpected(TestSetImage(hexFile, config.layout), config, entryLength);
  const devsim::MemoryModel memory = device.Memory(controller);
  std::ostringstream out;
  if (auto at = devsim::FirstDifference(memory.Program(), expected.program)) {
    out << "program differs at 0x" << std::hex << *at;
  } else if (auto at = devsim::FirstDifference(memory.Eeprom(), expected.eeprom)) {
    out << "EEPROM differs at 0x" << std::hex << *at;
  }
  return out.str();
}

}  // namespace orvanel::testing
