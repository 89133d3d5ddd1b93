#include "record/json_object.h"

#include <cstdio>

#include "shell/text_bytes.h"

namespace orvanel {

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

JsonObject& JsonObject::Add(const char* key, const std::string& text) {
  return AddRaw(key, JsonString(text));
}

JsonObject& JsonObject::AddPath(const char* key, const std::string& path) {
  Add(key, path);
  bool utf8 = true;
  for (std::size_t at = 0; at < path.size() && utf8; at += Utf8SequenceLength(path, at)) {
    utf8 = Utf8SequenceLength(path, at) != 0;
  }
  if (utf8) return *this;
  std::string hex;
  for (const char byte : path) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(byte));
    hex += two;
  }
  return AddRaw((std::string(key) + "_bytes").c_str(), JsonString(hex));
}

JsonObject& JsonObject::AddNumber(const char* key, std::int64_t value) {
  return AddRaw(key, std::to_string(value));
}

JsonObject& JsonObject::AddFixed(const char* key, double value, int places) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return AddRaw(key, text);
}

JsonObject& JsonObject::AddBool(const char* key, bool value) {
  return AddRaw(key, value ? "true" : "false");
}

JsonObject& JsonObject::AddNull(const char* key) { return AddRaw(key, "null"); }

// Keys are the program's own names: nothing in them needs escaping.
JsonObject& JsonObject::AddRaw(const char* key, const std::string& json) {
  if (body_.size() > 1) body_ += ',';
  body_ += '"';
  body_ += key;
  body_ += "\":";
  body_ += json;
  return *this;
}

}  // namespace orvanel
