/*
 * Builds the event that closes a run and gives the fixed words for event kinds, bar states and
 * colours.
 */
#include "cli_event.h"

#include <cstdio>

#include "record/exit_codes.h"

namespace orvanel::cli {

// Only kind, code and text are set; the other fields keep their defaults.
CliEvent ExitEvent(int code) {
  CliEvent e;
  e.kind = EventKind::Exit;
  e.code = code;
  e.text = ExitCodeMeaning(code);
  return e;
}

std::string ColourName(Colour colour) {
  switch (colour) {
    case clBlack: return "clBlack";
    case clRed: return "clRed";
    case clGreen: return "clGreen";
    case clSilver: return "clSilver";
    case clWhite: return "clWhite";
    case clBtnFace: return "clBtnFace";
    default: break;
  }
  // Room for "0x", eight hex digits and the terminator. A colour without a name, such as 0x123456,
  // becomes "0x00123456".
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(colour));
  return text;
}

const char* EventKindName(EventKind kind) {
  // There is no default case, so a compiler can warn when a new kind has no word here. The return
  // below the switch catches values outside the enum.
  switch (kind) {
    case EventKind::Outcome: return "outcome";
    case EventKind::Status: return "status";
    case EventKind::Panel: return "panel";
    case EventKind::Device: return "device";
    case EventKind::Progress: return "progress";
    case EventKind::Busy: return "busy";
    case EventKind::Idle: return "idle";
    case EventKind::Shade: return "shade";
    case EventKind::HideOutcome: return "hide_outcome";
    case EventKind::PortFailure: return "port_failure";
    case EventKind::LogFailure: return "log_failure";
    case EventKind::Exit: return "exit";
  }
  return "unknown";
}

const char* BarStateName(BarState state) {
  switch (state) {
    case BarState::Normal: return "normal";
    case BarState::Paused: return "paused";
    case BarState::Error: return "error";
  }
  return "normal";
}

}  // namespace orvanel::cli
