// One JSON object on one line, keys in the order they are added: the shape
// of every line orvanel-cli writes with --json and to its --log file.
#pragma once
#include <cstdint>
#include <string>

namespace orvanel {

// A JSON string literal of byte text that is always valid UTF-8: well-formed
// UTF-8 goes through as it is, control characters and every byte that is not
// UTF-8 become \u00XX (that byte read as Latin-1). Such a byte does not come
// back as itself from the literal: AddPath keeps those.
std::string JsonString(const std::string& text);

class JsonObject {
 public:
  JsonObject& Add(const char* key, const std::string& text);
  // A path as text, and when it is not UTF-8 also "<key>_bytes": its bytes in
  // hex, so that a reader can name the same file.
  JsonObject& AddPath(const char* key, const std::string& path);
  JsonObject& AddNumber(const char* key, std::int64_t value);
  // `places` digits after the point, as printf's "%.*f".
  JsonObject& AddFixed(const char* key, double value, int places);
  JsonObject& AddBool(const char* key, bool value);
  JsonObject& AddNull(const char* key);
  // The object's text, without the newline.
  std::string Text() const { return body_ + "}"; }

 private:
  JsonObject& AddRaw(const char* key, const std::string& json);
  std::string body_ = "{";
};

}  // namespace orvanel
