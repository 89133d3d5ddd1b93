// Opcodes, reply bytes and time-outs of the bootloader protocol, in one place.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvanel::wire {

inline constexpr std::uint8_t kSearchMain = 0xC2;    // no Upgrade window, LoaderSearchFlag clear
inline constexpr std::uint8_t kSearchUpgrade = 0xC5;  // Upgrade window
inline constexpr std::uint8_t kSearchLoader = 0xC6;   // LoaderSearchFlag set
inline constexpr std::uint8_t kEnterProgramming = 0xCC;
inline constexpr std::uint8_t kBootAccessCommand = 0x00;
inline constexpr std::uint8_t kBootHandOverCommand = 0x04;
inline constexpr std::uint8_t kEepromFrameMark = 0x40;

inline constexpr std::uint8_t kAck = 'K';
inline constexpr std::uint8_t kNak = 'N';
inline constexpr std::uint8_t kExtendedIdentity = 'V';
inline constexpr std::uint8_t kRecord = 'R';

inline constexpr int kPollStepMs = 5;
inline constexpr int kSearchTries = 100;
inline constexpr int kSearchReplyMs = 100;
inline constexpr int kFrameReplyMs = 2000;
inline constexpr int kEntryReplyMs = 2000;
inline constexpr int kRecordPolls = 251;
inline constexpr int kBootFramePauseMs = 300;
inline constexpr int kRepeatVisitPauseMs = 1000;
inline constexpr int kAfterLastControllerMs = 2000;
inline constexpr int kMaxResends = 4;
// One unanswered block is passed over (the run still fails at its end); this
// many in a row is a device that stopped answering, and every further block
// would only add its own reply time-out (a 28 KB image: minutes).
inline constexpr int kUnansweredInRowLimit = 3;

inline constexpr std::uint32_t kLineBaud = 115200;
inline constexpr std::uint8_t kParityNone = 0;
inline constexpr std::uint8_t kTwoStopBits = 2;
inline constexpr std::uint8_t kDataBits = 8;

inline constexpr std::size_t kReceiveBufferSize = 3072;
inline constexpr std::size_t kFrameBufferSize = 300;
inline constexpr std::size_t kRecordTextMax = 24;
// A device that never stops sending must not hold DrainInput forever.
inline constexpr std::size_t kDrainLimitBytes = 64 * 1024;

}  // namespace orvanel::wire
