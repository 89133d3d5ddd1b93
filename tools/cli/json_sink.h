// --json: one JSON object a line for every event, written as it happens.
#pragma once
#include <ostream>
#include <string>

#include "cli_event.h"

namespace orvanel::cli {

// The one-line object for an event, without the newline.
std::string JsonLine(const CliEvent& event);

class JsonSink : public EventSink {
 public:
  explicit JsonSink(std::ostream& out) : out_(out) {}
  void Emit(const CliEvent& event) override;

 private:
  std::ostream& out_;
};

}  // namespace orvanel::cli
