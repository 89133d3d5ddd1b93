// One JSON object on one line, keys in the order they are added: the shape
// of every line orvanel-cli writes with --json and to its --log file.
#pragma once
#include <cstdint>
#include <string>

namespace orvanel {

// A JSON string literal of 8-bit text; bytes from 0x80 are taken as Latin-1
// so that any device text still gives valid UTF-8.
std::string JsonString(const std::string& text);

class JsonObject {
 public:
  JsonObject& Add(const char* key, const std::string& text);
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
