// One thing the front window would show, as the console front end passes it on.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "protocol/presenter.h"

namespace orvanel::cli {

enum class EventKind {
  Outcome,      // ShowOutcome: text, colour, code
  Status,       // the message line (ShowStatus, or the window's own texts): text, colour
  Panel,        // a status-bar panel: panel, text
  Device,       // a device line of ShowDeviceInfo: line ("HW", "BS", "device", "release"), text
  Progress,     // a progress bar: bar ("main", "overall"), position, max, state
  Busy,         // ShowBusyControls
  Idle,         // ShowIdleControls
  Shade,        // ShadeBanner: shaded
  HideOutcome,  // the main window hides its outcome bar
  PortFailure,  // why the port could not be opened, or that it went away: port, path, text
  LogFailure,   // the run's line could not be added to the --log file: path, text
  Exit,         // the run's exit code: code, text (its meaning)
};

struct CliEvent {
  EventKind kind = EventKind::Status;
  std::string text;
  std::optional<Colour> colour;
  std::optional<int> panel;
  std::optional<int> code;
  std::string line;  // Device: which line; Progress: which bar; PortFailure: port name
  std::string path;  // PortFailure, LogFailure
  std::string port;  // in a batch: the port as the user named it
  int position = 0;
  int max = 0;
  BarState state = BarState::Normal;
  bool shaded = false;
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void Emit(const CliEvent& event) = 0;
};

// The last event of a run: its exit code and what the code means.
CliEvent ExitEvent(int code);

// "clRed" and the other framework names; "0x%08X" for any other value.
std::string ColourName(Colour colour);
const char* EventKindName(EventKind kind);
const char* BarStateName(BarState state);

}  // namespace orvanel::cli
