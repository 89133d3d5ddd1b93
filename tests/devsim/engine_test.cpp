/*
 * Drives the simulated device engine with hand-built wire bytes and checks its answers, memory,
 * log and delays. Pic18 and Pic24 make controller settings, and Harness wraps one Engine with a
 * clock, so a test sends bytes and compares the joined answer. The usual path is a search byte
 * that brings the identity, then the entry byte 0xCC, then block and EEPROM frames answered with K
 * or N. Failure modes and chains of two controllers build on that path. Time is passed in as a
 * number, so silences and gaps need no real waiting.
 */
#include "engine.h"

#include <gtest/gtest.h>

#include "wire_bytes.h"

using namespace orvanel::devsim;
using namespace devsim_test;

namespace {

// Scrambled adds this to the low address byte to get a block's XOR byte, and the controller is
// given the same constant to undo it. Block 0x40 uses 0x40 + 0x5A = 0x9A.
constexpr std::uint8_t kKey = 0x5A;

ControllerConfig Pic18(std::uint8_t version = 9) {
  ControllerConfig c = MakeController(0x43, version);
  c.key_constant = kKey;
  c.access_token = Bytes(15, 'T');
  return c;
}

ControllerConfig Pic24() {
  ControllerConfig c = MakeController(0xFC, 9);
  c.key_constant = kKey;
  c.access_token = Bytes(15, 'T');
  return c;
}

// Feeds bytes at a given time and collects everything the device sends.
struct Harness {
  explicit Harness(DeviceConfig config) : engine(std::move(config)) {}
  explicit Harness(ControllerConfig c, std::vector<Failure> failures = {})
      : engine(DeviceConfig{{std::move(c)}, std::move(failures), Timing{}, 200}) {}

  // A negative at_ms keeps the clock where it was, so follow-up sends add no silence. The outputs
  // are joined into one byte string; delays and the close flag stay in `last`, which the next call
  // replaces.
  Bytes Send(const Bytes& in, std::int64_t at_ms = -1) {
    if (at_ms >= 0) now = at_ms;
    last = engine.Receive(in.data(), in.size(), now);
    Bytes out;
    for (const Output& o : last) out.insert(out.end(), o.bytes.begin(), o.bytes.end());
    return out;
  }
  Engine engine;
  std::int64_t now = 0;
  std::vector<Output> last;
};

TEST(EngineIdentity, ExtendedIdentityWithRecord) {
  ControllerConfig c = Pic18(9);
  c.board = 2;
  c.preparation = 1;
  c.record = DeviceRecordConfig{"BOARD-X", 0x0200, 0x0010};
  Harness h(c);
  Bytes expected = {'V', 9, 0x43, 2, 1, 'K', 'R', 28, 0x00, 'B', 'O', 'A', 'R', 'D', '-', 'X'};
  // Seven letters plus 17 zeros make a 24-byte name field, and the two 16-bit values add 4, which
  // gives the 28 announced above. Both values go out low byte first: 0x0200 as 00 02.
  expected.resize(expected.size() + 17, 0x00);
  expected.insert(expected.end(), {0x00, 0x02, 0x10, 0x00, 'K'});
  EXPECT_EQ(h.Send({0xC2}), expected);
  EXPECT_EQ(h.engine.Controller(0).phase, Phase::kIdentified);
}

TEST(EngineIdentity, VariantsAndSearchBytes) {
  ControllerConfig v7 = Pic18(7);
  EXPECT_EQ(Harness(v7).Send({0xC5}), (Bytes{'V', 7, 0x43, 2, 1, 'K'}));  // no record below 8

  // A record is configured here, yet version 32 must answer with the plain six bytes, so setting a
  // record is not enough to have it sent.
  ControllerConfig v32 = Pic18(32);
  v32.record = DeviceRecordConfig{"X", 0, 0};
  EXPECT_EQ(Harness(v32).Send({0xC6}), (Bytes{'V', 32, 0x43, 2, 1, 'K'}));

  ControllerConfig shorter = Pic18(9);
  shorter.short_identity = true;
  EXPECT_EQ(Harness(shorter).Send({0xC2}), (Bytes{0x43, 'K'}));

  ControllerConfig picky = Pic18(7);
  picky.search_bytes = {0xC5};
  Harness h(picky);
  EXPECT_TRUE(h.Send({0xC2}).empty());
  EXPECT_EQ(h.Send({0xC5}).size(), 6u);
}

TEST(EngineIdentity, EntryByteIsAcceptedOnlyAfterIdentity) {
  Harness h(Pic18(7));
  // Out of turn, the entry byte gets silence and not N.
  EXPECT_TRUE(h.Send({0xCC}).empty());
  h.Send({0xC2});
  EXPECT_EQ(h.Send({0xCC}), Bytes{'K'});
  EXPECT_EQ(h.engine.Controller(0).phase, Phase::kProgramming);
}

TEST(EngineProgramming, UnscramblesProgramAndFixBlocksAndWritesEeprom) {
  Harness h(Pic18(7));
  h.Send({0xC2, 0xCC});
  Bytes plain0(64), plain1(10);
  for (int i = 0; i < 64; ++i) plain0[i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 10; ++i) plain1[i] = static_cast<std::uint8_t>(0xA0 + i);
  EXPECT_EQ(h.Send(Block(0x0000, Scrambled(plain0, 0x0000, kKey))), Bytes{'K'});
  EXPECT_EQ(h.Send(Block(0x0040, Scrambled(plain1, 0x0040, kKey))), Bytes{'K'});
  Bytes fix(64, 0xFF);
  fix[60] = 0x11;
  fix[63] = 0x44;
  EXPECT_EQ(h.Send(Block(0x7E40, Scrambled(fix, 0x7E40, kKey))), Bytes{'K'});
  EXPECT_EQ(h.Send(Concat({Eeprom(0, 0x12), Eeprom(1, 0x34)})), (Bytes{'K', 'K'}));

  const ControllerState& c = h.engine.Controller(0);
  const Bytes& mem = c.memory.Program();
  EXPECT_TRUE(std::equal(plain0.begin(), plain0.end(), mem.begin()));
  EXPECT_TRUE(std::equal(plain1.begin(), plain1.end(), mem.begin() + 0x40));
  // The second block held 10 bytes, so 0x40 + 10 = 0x4A is the first byte past it and must still
  // be erased.
  EXPECT_EQ(mem[0x4A], 0xFF);
  EXPECT_EQ(mem[0x7E40 + 60], 0x11);
  EXPECT_EQ(mem[0x7E40 + 63], 0x44);
  EXPECT_TRUE(c.fix_written);
  EXPECT_EQ(c.memory.Eeprom()[0], 0x12);
  EXPECT_EQ(c.memory.Eeprom()[1], 0x34);

  const std::vector<LogEntry>& log = h.engine.Log();
  // Two commands, two program blocks, one fix block and two EEPROM frames make seven entries.
  // Commands take no frame number, so the last EEPROM write is frame 4 although it is log entry 6.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[4].kind, LogKind::kFix);
  EXPECT_EQ(log[5].kind, LogKind::kEeprom);
  EXPECT_EQ(log[6].frame_index, 4);
}

TEST(EngineProgramming, Pic24BlocksUseWordAddressesAndTwoByteLengths) {
  Harness h(Pic24());
  h.Send({0xC5, 0xCC});
  Bytes data(256);
  for (int i = 0; i < 256; ++i) data[i] = static_cast<std::uint8_t>(i);
  // The address counts two-byte units, so 0x80 lands at byte offset 0x100. The key still comes
  // from the address as sent: 0x80 + 0x5A = 0xDA.
  EXPECT_EQ(h.Send(Block(0x000080, Scrambled(data, 0x80, kKey), 2)), Bytes{'K'});
  EXPECT_EQ(h.Send(Block(0x00A780, Scrambled(Bytes(256, 0xFF), 0xA780, kKey), 2)), Bytes{'K'});
  const ControllerState& c = h.engine.Controller(0);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), c.memory.Program().begin() + 0x100));
  EXPECT_TRUE(c.fix_written);
}

TEST(EngineProgramming, PlainControllerTakesBytesAsSent) {
  ControllerConfig c = Pic24();
  c.plain = true;
  Harness h(c);
  h.Send({0xC5, 0xCC});
  h.Send(Block(0, Bytes(256, 0x42), 2));
  EXPECT_EQ(h.engine.Controller(0).memory.Program()[0], 0x42);
}

TEST(EngineProgramming, RefusesBadFramesAndWritesOutsideTheApplication) {
  Harness h(Pic18(7));
  h.Send({0xC2, 0xCC});
  Bytes bad = Block(0, Bytes(64, 1));
  bad.back() ^= 0xFF;
  EXPECT_EQ(h.Send(bad), Bytes{'N'});
  EXPECT_EQ(h.Send(Block(0x7E80, Bytes(64, 1))), Bytes{'N'});   // the bootloader itself
  EXPECT_EQ(h.Send(Block(0x7E20, Bytes(64, 1))), Bytes{'N'});   // runs into the fix block
  // Ends at 0x7E00 + 64 = 0x7E40, exactly where the fix block starts, so it is the highest full
  // block that fits.
  EXPECT_EQ(h.Send(Block(0x7E00, Bytes(64, 1))), Bytes{'K'});
  // The damaged frame was aimed at address 0; erased memory there shows that a refused frame
  // writes nothing.
  EXPECT_EQ(h.engine.Controller(0).memory.Program()[0], 0xFF);
}

TEST(EngineProgramming, FramesBeforeAnyIdentityAreIgnored) {
  Harness h(Pic18(7));
  EXPECT_TRUE(h.Send(Block(0x40, Bytes(64, 1))).empty());
  EXPECT_EQ(h.engine.Log().back().kind, LogKind::kOther);
  EXPECT_EQ(h.engine.FramesCounted(), 0);
}

TEST(EngineProgramming, ShortIdentityDeviceTakesFramesWithoutEntryByte) {
  ControllerConfig c = Pic18(0);
  c.short_identity = true;
  Harness h(c);
  h.Send({0xC2});
  EXPECT_EQ(h.Send(Block(0, Scrambled(Bytes(64, 7), 0, kKey))), Bytes{'K'});  // starts with 0x00
  EXPECT_EQ(h.engine.Controller(0).memory.Program()[63], 7);
}

TEST(EngineProgramming, SilenceResyncsAPartialFrame) {
  Harness h(Pic18(7));
  h.Send({0xC2, 0xCC}, 0);
  const Bytes frame = Block(0x40, Bytes(64, 3));
  EXPECT_TRUE(h.Send(Bytes(frame.begin(), frame.begin() + 10), 10).empty());
  // Ten of the 69 frame bytes came first. Had the 200 ms of silence not dropped them, this frame's
  // bytes would fill the missing 59 instead of starting afresh.
  EXPECT_EQ(h.Send(frame, 10 + 200), Bytes{'K'});
}

// With erase_each_update, a second update cannot lean on what the first wrote.
TEST(EngineProgramming, EachUpdateStartsOnErasedMemoryWhenAsked) {
  for (const bool erase : {false, true}) {
    SCOPED_TRACE(erase ? "erase each update" : "memory kept");
    DeviceConfig config{{Pic18(7)}, {}, Timing{}, 200};
    config.erase_each_update = erase;
    Harness h(config);
    h.Send({0xC2, 0xC2, 0xCC});  // searched twice: one update
    h.Send(Block(0x0000, Scrambled(Bytes(64, 1), 0x0000, kKey)));
    h.Send(Block(0x0040, Scrambled(Bytes(64, 2), 0x0040, kKey)));
    h.Send({0xC2, 0xCC});
    // Only the second block is sent again, so address 0x00 tells whether the first update's data
    // outlived the new search.
    h.Send(Block(0x0040, Scrambled(Bytes(64, 3), 0x0040, kKey)));

    const Bytes& now = h.engine.Controller(0).memory.Program();
    EXPECT_EQ(now[0x00], erase ? 0xFF : 1);
    EXPECT_EQ(now[0x40], 3);
    // ASSERT ends the test here if the count is off, because the lines below index into the list.
    ASSERT_EQ(h.engine.EarlierUpdates().size(), erase ? 1u : 0u);
    if (!erase) continue;
    const Bytes& first = h.engine.EarlierUpdates()[0][0].Program();
    EXPECT_EQ(first[0x00], 1);
    EXPECT_EQ(first[0x40], 2);
  }
}

// Failure modes, numbered over BlockFrames with resends counted once.
TEST(EngineFailures, RefuseTwiceThenAccept) {
  // Frame numbers start at 0, so this refuses the second distinct frame twice. The five sends
  // below are only three frames, since the repeats of f1 keep number 1.
  Harness h(Pic18(7), {Failure::Refuse(1, 2)});
  h.Send({0xC2, 0xCC});
  const Bytes f0 = Block(0x00, Bytes(64, 1));
  const Bytes f1 = Block(0x40, Bytes(64, 2));
  EXPECT_EQ(h.Send(f0), Bytes{'K'});
  EXPECT_EQ(h.Send(f1), Bytes{'N'});
  EXPECT_EQ(h.engine.Controller(0).memory.Program()[0x40], 0xFF);
  EXPECT_EQ(h.Send(f1), Bytes{'N'});
  EXPECT_EQ(h.Send(f1), Bytes{'K'});
  EXPECT_EQ(h.Send(Block(0x80, Bytes(64, 3))), Bytes{'K'});
  EXPECT_EQ(h.engine.FramesCounted(), 3);
  EXPECT_EQ(h.engine.Log().back().frame_index, 2);
}

TEST(EngineFailures, SilentFrameIsNotWrittenAndTheNextFrameCountsOn) {
  Harness h(Pic18(7), {Failure::Silent(0)});
  h.Send({0xC2, 0xCC});
  EXPECT_TRUE(h.Send(Block(0x00, Bytes(64, 1))).empty());
  EXPECT_EQ(h.Send(Block(0x40, Bytes(64, 2))), Bytes{'K'});
  // The unanswered frame still used up number 0, so this block is frame 1.
  EXPECT_EQ(h.engine.Log().back().frame_index, 1);
  EXPECT_EQ(h.engine.Controller(0).memory.Program()[0], 0xFF);
}

TEST(EngineFailures, LateAnswerCarriesItsDelay) {
  Harness h(Pic18(7), {Failure::Late(1, 2500)});
  h.Send({0xC2, 0xCC});
  h.Send(Block(0x00, Bytes(64, 1)));
  EXPECT_EQ(h.last.at(0).delay_us, 0);
  EXPECT_EQ(h.Send(Block(0x40, Bytes(64, 1))), Bytes{'K'});
  // The harness does not wait: the answer comes back at once and carries its lateness in
  // microseconds, 2500 ms as 2500000.
  EXPECT_EQ(h.last.at(0).delay_us, 2500000);
}

TEST(EngineFailures, CloseAfterFrameAcceptsItThenIgnoresEverything) {
  Harness h(Pic18(7), {Failure::CloseAfter(0)});
  h.Send({0xC2, 0xCC});
  EXPECT_EQ(h.Send(Block(0x00, Bytes(64, 1))), Bytes{'K'});
  // The close flag travels on the same output as the K, so the frame is answered before the line
  // goes dead.
  EXPECT_TRUE(h.last.at(0).close_line);
  EXPECT_TRUE(h.engine.LineClosed());
  EXPECT_TRUE(h.Send(Block(0x40, Bytes(64, 1))).empty());
}

TEST(EngineFailures, GarbageBeforeTheFirstIdentityOnly) {
  Harness h(Pic18(7), {Failure::Garbage({0x13, 0x37})});
  EXPECT_EQ(h.Send({0xC2}), (Bytes{0x13, 0x37, 'V', 7, 0x43, 2, 1, 'K'}));
  EXPECT_EQ(h.Send({0xC2}), (Bytes{'V', 7, 0x43, 2, 1, 'K'}));
}

TEST(EngineFailures, TimingAddsLineAndWriteTime) {
  DeviceConfig config{{Pic18(7)}, {}, Timing{}, 200};
  config.timing.enabled = true;
  Harness h(config);
  h.Send({0xC2});
  EXPECT_EQ(h.last.at(0).delay_us, 6 * 95);  // 11 bits at 115200 baud, per answer byte
  h.Send({0xCC});
  h.Send(Block(0, Bytes(64, 1)));
  // One answer byte costs 95 microseconds, and the block write adds 2000 with the write time left
  // at its default.
  EXPECT_EQ(h.last.at(0).delay_us, 95 + 2000);
}

// Chains: one controller answers at a time.
DeviceConfig TwoControllers(HandOver first_rule) {
  // The two families, 0xFC here and 0x48 below, show up at index 2 of the identity, which is how
  // the chain tests tell who answered.
  ControllerConfig a = Pic24();
  a.hand_over = first_rule;
  a.hand_over_gap_ms = 1000;
  ControllerConfig b = MakeController(0x48, 9);
  b.record.reset();
  return DeviceConfig{{a, b}, {}, Timing{}, 200};
}

// Writes the fix block, which the hand-over rules in these tests wait for. Only the first send
// moves the clock to `at`; the others share that time. ASSERT_EQ returns from this helper only, so
// the calling test runs on after a failure.
void ProgramFixBlock(Harness& h, std::int64_t at) {
  h.Send({0xC5}, at);
  h.Send({0xCC});
  ASSERT_EQ(h.Send(Block(0xA780, Bytes(256, 0xFF), 2)), Bytes{'K'});
}

TEST(EngineChain, BootFramesWithTheTokenHandOver) {
  Harness h(TwoControllers(HandOver::kAfterBootFrames));
  ProgramFixBlock(h, 0);
  EXPECT_EQ(h.Send({0xC5}, 5000).at(2), 0xFC);  // still the first, even after a pause
  // Command 0x00 carries the 15-byte token and 0x04 follows with no payload. This attempt and the
  // later one differ only in the token.
  h.Send(Concat({Boot(0x00, Bytes(15, 'X')), Boot(0x04, {})}));
  EXPECT_EQ(h.engine.Active(), 0);  // wrong token
  h.Send({0xC5});
  h.Send(Concat({Boot(0x00, Bytes(15, 'T')), Boot(0x04, {})}));
  EXPECT_EQ(h.engine.Active(), 1);
  EXPECT_TRUE(h.engine.Controller(0).handed_over);
  EXPECT_EQ(h.Send({0xC5}).at(2), 0x48);
}

TEST(EngineChain, BootFramesBeforeProgrammingDoNotHandOver) {
  Harness h(TwoControllers(HandOver::kAfterBootFrames));
  h.Send({0xC5});
  // The token is right here, but no fix block was written, so the first controller stays active.
  h.Send(Concat({Boot(0x00, Bytes(15, 'T')), Boot(0x04, {})}));
  EXPECT_EQ(h.engine.Active(), 0);
}

TEST(EngineChain, QuietGapHandsOverAfterProgramming) {
  Harness h(TwoControllers(HandOver::kQuietGap));
  h.Send({0xC5}, 0);
  EXPECT_EQ(h.Send({0xC5}, 3000).at(2), 0xFC);  // not programmed yet: stays
  ProgramFixBlock(h, 3100);
  // The gap is set to 1000 ms. At 3600 only 500 have passed; at 4600 the silence since the
  // previous search is exactly 1000, which is enough.
  EXPECT_EQ(h.Send({0xC5}, 3100 + 500).at(2), 0xFC);
  EXPECT_EQ(h.Send({0xC5}, 3600 + 1000).at(2), 0x48);
  EXPECT_EQ(h.Send({0xC5}, 10000).at(2), 0x48);  // the last one never hands over
}

}  // namespace
