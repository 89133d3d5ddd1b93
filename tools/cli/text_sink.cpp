/*
 * Prints events as text lines and routes progress to the optional view. Emit sorts events by kind,
 * TextLine picks the wording, and PrintLine drops blanks and repeats. A quiet sink returns before
 * either output is touched.
 */
#include "text_sink.h"

namespace orvanel::cli {

std::string TextLine(const CliEvent& e) {
  switch (e.kind) {
    case EventKind::Outcome:
    case EventKind::Status:
    case EventKind::Panel:
      return e.text;
    case EventKind::Device:
      // The Loader window shows its two device lines beside "HW :" and "BS :".
      if (e.line == "HW" || e.line == "BS") return e.line + " : " + e.text;
      return e.text;
    default:
      return "";
  }
}

void TextSink::Emit(const CliEvent& event) {
  if (quiet_) return;
  if (event.kind == EventKind::Progress) {
    if (progress_) progress_->Update(event);
    return;
  }
  if (event.kind == EventKind::Idle || event.kind == EventKind::Exit) {
    if (progress_) progress_->Clear();
    return;
  }
  PrintLine(TextLine(event));
}

void TextSink::PrintLine(const std::string& text) {
  if (text.find_first_not_of(' ') == std::string::npos) return;
  if (printedAny_ && text == lastLine_) return;
  // Only a line that will really be printed clears the bar, so skipped repeats leave it standing.
  if (progress_) progress_->Clear();
  out_ << text << '\n' << std::flush;
  printedAny_ = true;
  lastLine_ = text;
}

}  // namespace orvanel::cli
