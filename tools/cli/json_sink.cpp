#include "json_sink.h"

#include <cstdio>

#include "shell/text_bytes.h"

namespace orvanel::cli {
namespace {

void Field(std::string& out, const char* name, const std::string& jsonValue) {
  out += ",\"";
  out += name;
  out += "\":";
  out += jsonValue;
}

}  // namespace

// Well-formed UTF-8 goes through as it is, so that a path read back from the
// log names the same file; only bytes that are not UTF-8 are escaped.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8SequenceLength(text, at);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || length == 0) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out.append(text, at, length);
      at += length;
      continue;
    }
    ++at;
  }
  return out + "\"";
}

std::string JsonLine(const CliEvent& e) {
  std::string out = "{\"kind\":" + JsonString(EventKindName(e.kind));
  if (!e.port.empty()) Field(out, "port", JsonString(e.port));
  switch (e.kind) {
    case EventKind::Progress:
      Field(out, "bar", JsonString(e.line));
      Field(out, "position", std::to_string(e.position));
      Field(out, "max", std::to_string(e.max));
      Field(out, "state", JsonString(BarStateName(e.state)));
      break;
    case EventKind::Shade:
      Field(out, "shaded", e.shaded ? "true" : "false");
      break;
    case EventKind::Device:
      Field(out, "line", JsonString(e.line));
      Field(out, "text", JsonString(e.text));
      break;
    case EventKind::PortFailure:
      if (e.port.empty()) Field(out, "port", JsonString(e.line));
      Field(out, "path", JsonString(e.path));
      Field(out, "text", JsonString(e.text));
      break;
    case EventKind::LogFailure:
      Field(out, "path", JsonString(e.path));
      Field(out, "text", JsonString(e.text));
      break;
    default:
      if (!e.text.empty() || e.kind == EventKind::Outcome || e.kind == EventKind::Status ||
          e.kind == EventKind::Panel) {
        Field(out, "text", JsonString(e.text));
      }
      break;
  }
  if (e.colour) Field(out, "colour", JsonString(ColourName(*e.colour)));
  if (e.panel) Field(out, "panel", std::to_string(*e.panel));
  if (e.code) Field(out, "code", std::to_string(*e.code));
  return out + "}";
}

void JsonSink::Emit(const CliEvent& event) { out_ << JsonLine(event) << '\n' << std::flush; }

}  // namespace orvanel::cli
