// The --log file: several runs and several processes append to one file.
// Every append opens the file for appending only, puts the whole line down in
// one write, forces it to disk and closes it again, so that a crash or a power
// cut can cost at most the line being written, never one before it.
// The build picks log_file_posix.cpp or log_file_win32.cpp.
#pragma once
#include <chrono>
#include <string>

namespace orvanel {

// How long an append waits for its turn among appenders.
inline constexpr std::chrono::milliseconds kLogTurnWait{3000};

// Creates the file when it is missing; false with a reason when it cannot be
// opened for appending or is not a regular file (a FIFO, a device or a socket
// could hold a run up for ever, and none can be synced).
bool CheckLogFile(const std::string& path, std::string& error);

// Told when a line begins and ends being put down (its write and its flush),
// for a program that must not end inside one; the turn wait lies outside, so
// an ending is never held up by another appender.
class LineWriteGuard {
 public:
  virtual ~LineWriteGuard() = default;
  virtual void Begin() = 0;
  virtual void End() = 0;
};

// line without its newline; false with a reason when it could not be written,
// also when no turn came within lockWait.
bool AppendLogLine(const std::string& path, const std::string& line, std::string& error,
                   std::chrono::milliseconds lockWait = kLogTurnWait, LineWriteGuard* guard = nullptr);

// Begin for its lifetime, for the platform files.
class LineWriteSpan {
 public:
  explicit LineWriteSpan(LineWriteGuard* guard) : guard_(guard) {
    if (guard_ != nullptr) guard_->Begin();
  }
  ~LineWriteSpan() {
    if (guard_ != nullptr) guard_->End();
  }
  LineWriteSpan(const LineWriteSpan&) = delete;
  LineWriteSpan& operator=(const LineWriteSpan&) = delete;

 private:
  LineWriteGuard* guard_;
};

}  // namespace orvanel
