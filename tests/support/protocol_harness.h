// A whole updater core wired to a simulated device on a real pseudo-terminal,
// through the real serial driver. Each test builds a fresh one.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "device.h"
#include "images/boot_parameters.h"
#include "images/image_table.h"
#include "protocol/protocol.h"
#include "serial/port_driver.h"
#include "support/recording_presenter.h"
#include "support/sim_devices.h"
#include "support/test_image_set.h"

namespace orvanel::testing {

inline constexpr int kRigPort = 4;  // COM5

class Rig {
 public:
  explicit Rig(devsim::DeviceConfig config, WindowVariant front = WindowVariant::Updater,
               const GeneratedImageSet& set = TestImageSet());
  ~Rig();

  std::int16_t Search() { return proto.SearchDevice(bar, status); }
  std::int8_t Program() { return proto.PrgMode(bar, status); }
  // A click of the main or Loader window's start button: search, then programming on 0.
  std::int16_t Run();

  std::vector<devsim::LogEntry> Frames(devsim::LogKind kind) const;
  std::vector<std::uint8_t> CommandBytes() const;
  // Empty when the device memory equals the image; else a description of the first difference.
  std::string MemoryMismatch(const std::string& hexFile, std::size_t controller = 0,
                             std::uint32_t entryLength = 8) const;

  // Called at every pump; a test may set AbortRequested from it.
  std::function<void(Rig&)> onPump;
  // Off for devices told to stay silent or drop the line: otherwise the first
  // frame left unanswered fails the test and stops the run, instead of waiting
  // out 2 s for each of hundreds of blocks into the test's time-out.
  bool stopOnSilence = true;

  devsim::Device device;
  PortDriver ports;
  ImageStore images{build::kImageKeyConstant};
  BootParameters boot;
  RecordingPresenter presenter;
  RecordingStatusBar status;
  RecordingProgressBar bar;
  Protocol proto;
  int pumps = 0;
  bool gaveUp = false;

 private:
  void Pump();
};

}  // namespace orvanel::testing
