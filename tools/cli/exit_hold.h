// A second stop ends the program at once, but never while a record line is
// being written: then right after it.
#pragma once
#include <optional>

#include "record/log_file.h"

namespace orvanel::cli {

// Safe in a signal handler: ends the program with `code` now, or when the
// last line being written is down.
void ExitWhenNoLineIsWritten(int code);

// While one lives, ExitWhenNoLineIsWritten waits for it.
class LineWriteHold {
 public:
  LineWriteHold();
  ~LineWriteHold();
  LineWriteHold(const LineWriteHold&) = delete;
  LineWriteHold& operator=(const LineWriteHold&) = delete;
};

// A LineWriteHold while the log says a line is being put down.
class HoldWhileWriting final : public LineWriteGuard {
 public:
  void Begin() override { hold_.emplace(); }
  void End() override { hold_.reset(); }

 private:
  std::optional<LineWriteHold> hold_;
};

}  // namespace orvanel::cli
