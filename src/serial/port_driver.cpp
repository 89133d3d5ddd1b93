/*
 * Runs each port operation on the table record of its index. PortOpen turns the index into a path,
 * hands that to the opener and keeps the device in the record; reading, writing and waiting then
 * need a record that is open and has a handle. The outcome of an open attempt is kept by index
 * outside the record, so it can still be asked for when PortOpen gave nullptr. Nothing here locks,
 * so calls from several threads need ordering by the caller.
 */
#include "serial/port_driver.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "serial/port_names.h"

namespace orvanel {

namespace {

// With the default pause of 5 ms, a missing echo holds a write for at least 100 * 5 = 500 ms.
constexpr int kEchoPasses = 100;

// DevicePathForIndex is overloaded, so its bare name cannot be turned into a PortPathResolver;
// this wrapper picks the one-argument form.
std::string DefaultResolve(int index) { return DevicePathForIndex(index); }

}  // namespace

PortDriver::PortDriver() : PortDriver(DefaultResolve) {}

PortDriver::PortDriver(PortPathResolver resolver) : resolver_(std::move(resolver)) {
  lastFailure_.fill(OpenFailure::None);
}

PortRecord* PortDriver::PortOpen(int index, std::uint32_t baudRate, std::uint8_t parityCode,
                                 std::uint8_t stopBitCode, std::uint8_t dataBits,
                                 std::uint8_t halfDuplex) {
  if (!ValidIndex(index)) return nullptr;
  PortRecord& record = Record(index);
  record.index = index;
  record.open = 0;
  record.handle.reset();  // a reopen lets go of the old device before taking it again

  const std::string path = resolver_ ? resolver_(index) : std::string();
  lastPath_[index] = path;
  // Cleared before the attempt, so that the detail of an earlier failure is not taken for this
  // one's.
  lastDetail_[index].clear();
  if (path.empty()) {
    lastFailure_[index] = OpenFailure::NoSuchDevice;
    return nullptr;
  }
  const LineSettings settings{baudRate, parityCode, stopBitCode, dataBits};
  OpenFailure failure = OpenFailure::None;
  record.handle = opener_ ? opener_(path, settings, failure, errorBox_, &lastDetail_[index]) : nullptr;
  if (!record.handle) {
    // None means success to whoever asks LastOpenFailure, so an opener that gives no device and no
    // reason is recorded as Other.
    lastFailure_[index] = failure == OpenFailure::None ? OpenFailure::Other : failure;
    return nullptr;
  }
  lastFailure_[index] = OpenFailure::None;
  record.halfDuplex = halfDuplex;
  record.open = 1;
  // Points into PortTable: a later close or reopen of this index changes the same record.
  return &record;
}

void PortDriver::PortClose(int index) {
  if (!ValidIndex(index)) return;
  PortRecord& record = Record(index);
  if (!record.open) return;
  record.open = 0;
  record.handle.reset();
}

int PortDriver::PortWrite(int index, const std::uint8_t* bytes, std::size_t count) {
  if (!ValidIndex(index)) return 0;
  PortRecord& record = Record(index);
  if (!record.open || !record.handle) return 0;
  SerialDevice* device = record.handle.get();
  if (record.halfDuplex) PortDriveTransmitter(true, device);
  // Output that does not leave within the write time-out fails the write too.
  if (!device->Write(bytes, count) || !device->Flush()) return 0;
  if (!record.halfDuplex) return 1;

  // Comes after Flush, since releasing the bus right after Write could cut off bytes still queued.
  PortDriveTransmitter(false, device);
  if (!EchoSuppression) return 1;
  // Our own bytes come back on a two-wire bus; whatever is late stays queued.
  std::array<std::uint8_t, kEchoScratchSize> scratch{};
  std::size_t remaining = count;
  for (int pass = 0; pass < kEchoPasses && remaining > 0; ++pass) {
    std::this_thread::sleep_for(std::chrono::milliseconds(echoPauseMs));
    // Never asks for more than the echo still due, so a reply right behind it stays for PortRead.
    // The echo is counted, not compared: after writing 10 bytes, reads of 4 and 6 bring remaining
    // to 0 and end the loop.
    const long got = device->Read(scratch.data(), std::min(remaining, scratch.size()));
    if (got < 0) break;
    remaining -= static_cast<std::size_t>(got);
  }
  return 1;
}

std::size_t PortDriver::PortRead(int index, std::uint8_t* buffer, std::size_t capacity) {
  if (!ValidIndex(index)) return 0;
  PortRecord& record = Record(index);
  if (!record.open || !record.handle) return 0;
  const long got = record.handle->Read(buffer, capacity);
  return got > 0 ? static_cast<std::size_t>(got) : 0;  // a lost line shows in PortLineLost
}

std::int16_t PortDriver::PortFlush(int index) {
  if (!ValidIndex(index)) return -2;
  PortRecord& record = Record(index);
  // Tested before the handle, so a closed port gives -2 and -1 is left for an open record without
  // a device.
  if (!record.open) return -2;
  if (!record.handle) return -1;
  record.handle->Flush();
  return 0;
}

void PortDriver::PortSetModemLines(int index, bool release) {
  if (!ValidIndex(index)) return;
  PortRecord& record = Record(index);
  if (!record.open || !record.handle) return;
  record.handle->SetDtr(!release);
  record.handle->SetRts(!release);
}

void PortDriver::PortDriveTransmitter(bool on, SerialDevice* handle) {
  if (handle == nullptr) return;
  // With a polarity of 1 RTS follows `on`; with 0 it is inverted, and switching the transmitter on
  // clears RTS.
  handle->SetRts(TransmitterPolarity ? on : !on);
}

bool PortDriver::PortWaitInput(int index, int timeoutMs) {
  if (!ValidIndex(index)) return false;
  PortRecord& record = Record(index);
  if (!record.open || !record.handle) return false;
  return record.handle->WaitReadable(timeoutMs);
}

bool PortDriver::PortLineLost(int index) const {
  if (!ValidIndex(index)) return false;
  // Record() is not const, so the table is indexed directly here.
  const PortRecord& record = PortTable[static_cast<std::size_t>(index)];
  return record.open && record.handle && record.handle->LineLost();
}

OpenFailure PortDriver::LastOpenFailure(int index) const {
  if (!ValidIndex(index)) return OpenFailure::NoSuchDevice;
  return lastFailure_[static_cast<std::size_t>(index)];
}

std::string PortDriver::LastOpenPath(int index) const {
  if (!ValidIndex(index)) return std::string();
  return lastPath_[static_cast<std::size_t>(index)];
}

std::string PortDriver::LastOpenDetail(int index) const {
  if (!ValidIndex(index)) return std::string();
  return lastDetail_[static_cast<std::size_t>(index)];
}

}  // namespace orvanel
