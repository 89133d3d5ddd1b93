// Plain output: every text the window shows becomes one line on standard
// output, verbatim. A text equal to the line printed just before it is not
// printed again (the search repeats "Search Device" a hundred times), and
// texts of blanks only (the Upgrade window blanks a panel) are left out.
// Progress goes to an optional ProgressView (a ProgressLine on standard error).
#pragma once
#include <ostream>
#include <string>

#include "cli_event.h"
#include "progress_line.h"

namespace orvanel::cli {

class TextSink : public EventSink {
 public:
  TextSink(std::ostream& out, ProgressView* progress, bool quiet)
      : out_(out), progress_(progress), quiet_(quiet) {}
  void Emit(const CliEvent& event) override;

 private:
  void PrintLine(const std::string& text);

  std::ostream& out_;
  ProgressView* progress_;
  bool quiet_;
  bool printedAny_ = false;
  std::string lastLine_;
};

// The line plain output gives an event; empty when it prints none.
std::string TextLine(const CliEvent& event);

}  // namespace orvanel::cli
