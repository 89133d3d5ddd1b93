/*
 * Lets several port runs write to one console, with a mutex keeping text lines and progress
 * drawing apart. Each run's Slot turns progress events into text and hands it to the console,
 * which erases and redraws the whole block below the text. LineStream cuts a run's output into
 * whole lines for a callback.
 */
#include "batch_console.h"

#include <algorithm>

namespace orvanel::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBatchBarWidth = 20;

}  // namespace

class BatchConsole::Slot : public ProgressView {
 public:
  Slot(BatchConsole& console, std::size_t port, std::function<std::uint64_t()> bytesSent)
      : console_(console), port_(port), meter_(std::move(bytesSent)) {}

  void Update(const CliEvent& progress) override {
    std::lock_guard<std::mutex> lock(console_.mutex_);
    const auto now = Clock::now();
    if (!meter_.Take(progress, now)) return;
    // A run still at zero is not shown; once drawn, a return to zero is.
    if (meter_.Position() == 0 && !drawn_) return;
    drawn_ = true;
    console_.SlotChanged(port_, meter_.Text(now, kBatchBarWidth), meter_.Position() == meter_.Max());
  }
  // The block stays where it is while the run prints; its last state stays shown.
  void Clear() override {}

 private:
  BatchConsole& console_;
  std::size_t port_;
  ProgressMeter meter_;
  bool drawn_ = false;
};

BatchConsole::BatchConsole(std::ostream& out, std::ostream& err, bool progressBlock,
                           std::vector<std::string> ports)
    : out_(out), err_(err), progressBlock_(progressBlock), texts_(ports.size()) {
  std::size_t width = 0;
  for (const std::string& port : ports) width = std::max(width, port.size());
  for (std::string& port : ports) {
    port += ':';
    // Pads labels to the longest name plus two, so the bars line up: COM3 and COM10 both become 7
    // characters.
    port.resize(width + 2, ' ');
    labels_.push_back(port);
  }
}

void BatchConsole::Line(bool toErr, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Read before EraseBlock clears the flag, so the block returns only if it was on screen.
  const bool redraw = blockShown_;
  EraseBlock();
  (toErr ? err_ : out_) << text << '\n' << std::flush;
  if (redraw) DrawBlock();
}

std::unique_ptr<ProgressView> BatchConsole::ProgressFor(std::size_t port,
                                                        std::function<std::uint64_t()> bytesSent) {
  if (!progressBlock_ || port >= labels_.size()) return nullptr;
  return std::make_unique<Slot>(*this, port, std::move(bytesSent));
}

void BatchConsole::SlotChanged(std::size_t port, std::string text, bool force) {
  texts_[port] = std::move(text);
  if (finished_) return;
  const auto now = Clock::now();
  // Redraws less than 100 ms apart are dropped, but texts_ already holds the new text for the next
  // draw; force lets a full bar through.
  if (blockShown_ && !force && now - lastDraw_ < kRedrawInterval) return;
  EraseBlock();
  DrawBlock();
}

void BatchConsole::EraseBlock() {
  if (!blockShown_) return;
  // Moves up one row per label and clears from there down, which relies on the cursor standing
  // right below the block.
  err_ << "\x1b[" << labels_.size() << "A\r\x1b[J" << std::flush;
  blockShown_ = false;
}

void BatchConsole::DrawBlock() {
  if (finished_) return;
  for (std::size_t i = 0; i < labels_.size(); ++i) err_ << labels_[i] << texts_[i] << "\x1b[K\n";
  err_ << std::flush;
  blockShown_ = true;
  lastDraw_ = Clock::now();
}

void BatchConsole::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  EraseBlock();
  // From here SlotChanged only stores its text, while Line keeps printing.
  finished_ = true;
}

LineStream::LineStream(std::string prefix, std::function<void(const std::string&)> line)
    : std::ostream(nullptr), buffer_(std::move(prefix), std::move(line)) {
  // The base starts without a buffer because buffer_ is constructed after it; rdbuf attaches it
  // and clears the error state.
  rdbuf(&buffer_);
}

// Delivers a last line that has no newline, so the callback must still be usable here.
LineStream::~LineStream() { buffer_.FlushPartial(); }

void LineStream::Buffer::FlushPartial() {
  if (pending_.empty()) return;
  line_(prefix_ + pending_);
  pending_.clear();
}

LineStream::int_type LineStream::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  if (c == '\n') {
    line_(prefix_ + pending_);
    pending_.clear();
  } else {
    pending_ += c;
  }
  return ch;
}

std::streamsize LineStream::Buffer::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) overflow(traits_type::to_int_type(s[i]));
  return n;
}

}  // namespace orvanel::cli
