// The reply wait watches the line for all of its time: a reply that comes at
// any moment is read at once, never after a blind sleep to the slice's end.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "support/protocol_harness.h"

namespace orvanel::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The real device, with the time spent inside its waits added up.
class TimedDevice : public SerialDevice {
 public:
  TimedDevice(std::unique_ptr<SerialDevice> real, Clock::duration& watched)
      : real_(std::move(real)), watched_(watched) {}
  bool Write(const std::uint8_t* bytes, std::size_t count) override { return real_->Write(bytes, count); }
  long Read(std::uint8_t* buffer, std::size_t capacity) override { return real_->Read(buffer, capacity); }
  bool WaitReadable(int timeoutMs) override {
    const auto start = Clock::now();
    const bool ready = real_->WaitReadable(timeoutMs);
    watched_ += Clock::now() - start;
    return ready;
  }
  bool Flush() override { return real_->Flush(); }
  void SetDtr(bool on) override { real_->SetDtr(on); }
  void SetRts(bool on) override { real_->SetRts(on); }
  bool LineLost() const override { return real_->LineLost(); }

 private:
  std::unique_ptr<SerialDevice> real_;
  Clock::duration& watched_;
};

TEST(ReplyWait, TheLineIsWatchedForTheWholeWait) {
  auto controller = Controller(0x43, 9, 2, 1);
  controller.search_bytes = {};
  Rig rig(OneController(controller));
  Clock::duration watched{};
  rig.ports.SetDeviceOpener([&](const std::string& path, const LineSettings& settings, OpenFailure& failure,
                                const ErrorBoxFn& errorBox, std::string* detail) -> std::unique_ptr<SerialDevice> {
    auto real = OpenSerialDevice(path, settings, failure, errorBox, detail);
    if (!real) return nullptr;
    return std::make_unique<TimedDevice>(std::move(real), watched);
  });
  ASSERT_NE(rig.ports.PortOpen(kRigPort, 115200, 0, 2, 8, 0), nullptr);

  const auto start = Clock::now();
  EXPECT_EQ(rig.proto.WaitReply(200), 0);
  const auto waited = Clock::now() - start;
  // Reading, pumping and being scheduled take a little; a blind sleep of the
  // last part of every 5 ms slice takes a fifth or so; the margin is for a
  // loaded machine.
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_GT(watched * 100, waited * 90)
      << std::chrono::duration_cast<std::chrono::microseconds>(watched).count() << " of "
      << std::chrono::duration_cast<std::chrono::microseconds>(waited).count() << " us";
}

}  // namespace
}  // namespace orvanel::testing
