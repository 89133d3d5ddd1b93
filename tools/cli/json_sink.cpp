/*
 * Builds an event's JSON line by adding kind, port, the kind's own fields, then colour, panel and
 * code where present.
 */
#include "json_sink.h"

#include "record/json_object.h"

namespace orvanel::cli {
namespace {

// The fields of the event's own kind, between its port and its colour.
void AddKindFields(JsonObject& json, const CliEvent& e) {
  switch (e.kind) {
    case EventKind::Progress:
      json.Add("bar", e.line).AddNumber("position", e.position).AddNumber("max", e.max);
      json.Add("state", BarStateName(e.state));
      return;
    case EventKind::Shade:
      json.AddBool("shaded", e.shaded);
      return;
    case EventKind::Device:
      json.Add("line", e.line).Add("text", e.text);
      return;
    case EventKind::PortFailure:
      // A batch run's event already carries its port, which JsonLine has added; taking it from
      // line here too would repeat the key.
      if (e.port.empty()) json.AddPath("port", e.line);
      [[fallthrough]];
    case EventKind::LogFailure:
      json.AddPath("path", e.path).Add("text", e.text);
      return;
    case EventKind::Outcome:
    case EventKind::Status:
    case EventKind::Panel:
      json.Add("text", e.text);
      return;
    // Here an empty text drops the key, while Outcome, Status and Panel keep it.
    default:
      if (!e.text.empty()) json.Add("text", e.text);
      return;
  }
}

}  // namespace

std::string JsonLine(const CliEvent& e) {
  JsonObject json;
  json.Add("kind", EventKindName(e.kind));
  if (!e.port.empty()) json.AddPath("port", e.port);
  AddKindFields(json, e);
  if (e.colour) json.Add("colour", ColourName(*e.colour));
  if (e.panel) json.AddNumber("panel", *e.panel);
  // Presence is tested, not value, so a code of 0 is still written.
  if (e.code) json.AddNumber("code", *e.code);
  return json.Text();
}

// Flushing per event lets a reader on a pipe follow the run live.
void JsonSink::Emit(const CliEvent& event) { out_ << JsonLine(event) << '\n' << std::flush; }

}  // namespace orvanel::cli
