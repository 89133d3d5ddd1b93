// Takes the device's byte stream apart: identities, records and 'K'/'N'.
// Identity bytes are not escaped; see Feed for the order of tests.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvanel {

struct DeviceIdentity {
  std::uint8_t BootloaderVersion = 0;
  std::uint8_t FamilyCode = 0;
  std::uint8_t BoardCode = 0;
  std::uint8_t Preparation = 0;
  bool Extended = false;
};

enum class RecordParse { Idle, ExpectLength, SkipOne, Data };

struct DeviceRecord {
  char Text[25] = {};  // up to 24 characters, always terminated
  std::uint16_t ProtectedStart = 0;
  std::uint16_t ProtectedLength = 0;
  bool Complete = false;
  RecordParse State = RecordParse::Idle;
  std::uint8_t Length = 0;
  std::uint32_t Position = 0;
};

inline constexpr int kStagingNone = -1;

class ReplyParser {
 public:
  void Feed(std::uint8_t byte);
  void Feed(const std::uint8_t* bytes, std::size_t count);

  // What a search resets before it starts; identity bytes before every try.
  void ResetRecord();
  void ClearIdentity();

  DeviceIdentity Identity;   // committed
  DeviceIdentity Staging;    // as received so far (Extended unused)
  int StagingPosition = kStagingNone;
  DeviceRecord Record;
  bool AckReceived = false;
  bool NakReceived = false;

 private:
  void FeedRecord(std::uint8_t byte);
  void FeedIdle(std::uint8_t byte);
};

}  // namespace orvanel
