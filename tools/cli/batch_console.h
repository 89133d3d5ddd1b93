// The one console that several port runs share: whole lines only, each
// prefixed with its port, and on a terminal a block of progress lines, one per
// port, kept below the text and redrawn in place. Safe to call from every run's
// thread.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "progress_line.h"

namespace orvanel::cli {

class BatchConsole {
 public:
  // progressBlock: draw the progress lines (standard error is a terminal).
  BatchConsole(std::ostream& out, std::ostream& err, bool progressBlock,
               std::vector<std::string> ports);

  void Line(bool toErr, const std::string& text);
  // The progress view of run `port`; bytesSent is read on that run's thread only.
  std::unique_ptr<ProgressView> ProgressFor(std::size_t port,
                                            std::function<std::uint64_t()> bytesSent);
  // Takes the progress block off the screen for good.
  void Finish();

 private:
  class Slot;
  using Clock = std::chrono::steady_clock;
  void SlotChanged(std::size_t port, std::string text, bool force);  // lock held by the caller
  void EraseBlock();
  void DrawBlock();

  std::mutex mutex_;
  std::ostream& out_;
  std::ostream& err_;
  bool progressBlock_;
  std::vector<std::string> labels_;  // padded to one width
  std::vector<std::string> texts_;
  bool blockShown_ = false;
  bool finished_ = false;
  Clock::time_point lastDraw_{};
};

// An ostream that hands every complete line, with a prefix, to a callback;
// a run writes its output through two of these.
class LineStream : public std::ostream {
 public:
  LineStream(std::string prefix, std::function<void(const std::string&)> line);
  ~LineStream() override;

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::string prefix, std::function<void(const std::string&)> line)
        : prefix_(std::move(prefix)), line_(std::move(line)) {}
    void FlushPartial();

   protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    std::string prefix_;
    std::function<void(const std::string&)> line_;
    std::string pending_;
  };
  Buffer buffer_;
};

}  // namespace orvanel::cli
