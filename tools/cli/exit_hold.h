// A second stop ends the program at once, but never while a record line is
// being written: then right after it.
#pragma once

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

}  // namespace orvanel::cli
