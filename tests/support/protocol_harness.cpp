/*
 * Joins the updater core to a simulated device and drives it as a start button would, search first
 * and programming after. The constructor starts the device before asking for its pty path, then
 * gives that path to the port driver. Pump() is the core's callback during a run, where a silent
 * device is noticed and the test's own hook is called.
 */
#include "support/protocol_harness.h"

#include <gtest/gtest.h>

namespace orvanel::testing {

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
  // Only kRigPort leads to the device; other port numbers resolve to an empty path.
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
  // gaveUp latches, so a run that pumps many more times while stopping reports one failure, not
  // one per pump.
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
  // This is the search result even when programming ran; the value from Program() is not passed
  // on.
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
  return testing::MemoryMismatch(device, hexFile, controller, entryLength);
}

}  // namespace orvanel::testing
