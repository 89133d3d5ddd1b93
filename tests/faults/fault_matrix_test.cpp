// Every fault a device or its line can show, and the outcome each one must end in.
// The image is row 0 of column 1 of the test set: 16 program blocks (frames
// 0-15), the fix block (frame 16) and 5 EEPROM frames (17-21).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "notify/udp_notifier.h"
#include "support/udp_probe.h"
#include "support/protocol_harness.h"

namespace orvanel::testing {
namespace {

using devsim::Failure;
using devsim::LogKind;

constexpr int kFirstBlock = 0;
constexpr int kMiddleBlock = 7;
constexpr int kLastBlock = 15;
constexpr int kFixBlock = 16;
constexpr int kEepromFrame = 18;
constexpr int kFramesInRun = 22;

const char* const kOk = " Program Ok ";

struct Row {
  std::string name;
  std::vector<Failure> failures;
  const char* outcome;
  int framesAccepted;     // distinct frames the device took
  bool memoryComplete;    // program memory and EEPROM equal the image
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  const std::pair<const char*, int> targets[] = {{"first", kFirstBlock}, {"middle", kMiddleBlock},
                                                 {"last", kLastBlock},   {"fix", kFixBlock},
                                                 {"eeprom", kEepromFrame}};
  for (const auto& [where, frame] : targets) {
    for (int times = 1; times <= 5; ++times) {
      const bool fails = times == 5;
      rows.push_back({std::string("refuse ") + where + " x" + std::to_string(times),
                      {Failure::Refuse(frame, times)},
                      fails ? " CHK Error !! " : kOk,
                      fails ? frame : kFramesInRun,
                      !fails});
    }
    // No reply: a program block that is not the last is not repeated and the
    // run goes on, but it may be missing on the device, so the run fails.
    const bool goesOn = frame == kFirstBlock || frame == kMiddleBlock;
    rows.push_back({std::string("silent ") + where,
                    {Failure::Silent(frame)},
                    " not Response ",
                    goesOn ? kFramesInRun - 1 : frame,
                    false});
  }
  rows.push_back({"garbage before identity", {Failure::Garbage({0x01, 0x4E, 0x99, 0x7F}, 2)}, kOk,
                  kFramesInRun, true});
  rows.push_back({"late answer", {Failure::Late(kMiddleBlock, 300)}, kOk, kFramesInRun, true});
  return rows;
}

int AcceptedFrames(const Rig& rig) {
  std::vector<int> seen;
  for (const auto& entry : rig.device.Log()) {
    if (entry.frame_index < 0 || entry.answer != 'K') continue;
    seen.push_back(entry.frame_index);
  }
  return static_cast<int>(seen.size());
}

TEST(FaultMatrix, EachFaultEndsInItsOutcome) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    Rig rig(OneController(Controller(0x43, 9, 0, 0), row.failures));
    ASSERT_EQ(rig.Run(), 0);
    ASSERT_EQ(rig.presenter.Count("outcome"), 1);
    const ShownEvent outcome = rig.presenter.Outcomes().back();
    EXPECT_EQ(outcome.text, row.outcome);
    EXPECT_EQ(outcome.colour, row.outcome == std::string(kOk) ? clGreen : clRed);
    EXPECT_EQ(outcome.code, row.outcome == std::string(kOk) ? 1 : 0);
    EXPECT_EQ(AcceptedFrames(rig), row.framesAccepted);
    EXPECT_FALSE(rig.presenter.busy);
    if (row.memoryComplete) {
      EXPECT_EQ(rig.MemoryMismatch("c1_default.hex", 0, 4), "");
    }
  }
}

TEST(FaultMatrix, UnpluggedCableEndsWithinSecondsNotMinutes) {
  Rig rig(OneController(Controller(0x48, 9, 2, 1), {Failure::CloseAfter(20)}));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(rig.Run(), 0);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(rig.presenter.LastOutcome(), " not Response ");
  EXPECT_EQ(rig.presenter.Count("outcome"), 1);
  // Hundreds of blocks were left; waiting out 2 s for each would take many minutes.
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(FaultMatrix, StopAtEveryProgrammingStageEndsWithUserAbort) {
  struct Stage {
    const char* trigger;  // message panel text at which Stop is pressed
    int inFlight;         // the frame being sent then: it reaches the device, nothing after it
  };
  const Stage stages[] = {
      {"Program 00000 (00000)", 0},
      {"Program 00448 (001c0)", 7},
      {"Fix Program", 16},
      {"Program EEP 2", 19},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.trigger);
    Rig rig(OneController(Controller(0x43, 9, 0, 0)));
    const std::string trigger = stage.trigger;
    rig.onPump = [trigger](Rig& r) {
      if (r.status.panels[1] == trigger) r.proto.AbortRequested = 1;
    };
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.presenter.LastOutcome(), " User Abort !! ");
    EXPECT_EQ(rig.presenter.Count("outcome"), 1);
    rig.device.WaitUntil([&](const devsim::Engine& e) { return e.FramesCounted() > stage.inFlight; },
                         2000);
    EXPECT_EQ(AcceptedFrames(rig), stage.inFlight + 1);
  }
}

TEST(FaultMatrix, ADeviceThatNeverStopsSendingCannotHoldTheSearch) {
  Rig rig(OneController(Controller(0x43, 9, 0, 0), {Failure::Flood({0x01})}));
  rig.onPump = [](Rig& r) {
    if (r.pumps == 2000) r.proto.AbortRequested = 1;
  };
  const std::int16_t result = rig.Search();
  // Found or stopped, but never stuck in the drain.
  EXPECT_TRUE(result == 0 || result == -3 || result == -2) << result;
}

}  // namespace
}  // namespace orvanel::testing

namespace orvanel::testing {
namespace {

TEST(FaultMatrix, DatagramsFloodingTheNotifierDoNotDisturbARun) {
  UdpNotifier notifier(FreePort());
  ASSERT_EQ(notifier.Start(), 0);
  std::atomic<bool> done{false};
  std::thread flood([&] {
    const char junk[512] = {};
    while (!done) SendDatagram(notifier.Port(), junk, sizeof junk);
  });
  Rig rig(OneController(Controller(0x48, 9, 2, 1)));
  const std::int16_t found = rig.Run();
  done = true;
  flood.join();
  ASSERT_EQ(found, 0);
  EXPECT_EQ(rig.presenter.LastOutcome(), " Program Ok ");
  EXPECT_EQ(rig.MemoryMismatch("demo26k80_eeprom.hex"), "");
  EXPECT_TRUE(notifier.Active());
}

}  // namespace
}  // namespace orvanel::testing
