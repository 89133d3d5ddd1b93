// The one JSON object writer behind every line of --json and --log.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "record/json_object.h"

namespace orvanel::cli {
namespace {

TEST(JsonObject, WritesKeysInOrderWithTheirValues) {
  const struct {
    const char* what;
    std::function<void(JsonObject&)> build;
    const char* text;
  } cases[] = {
      {"empty", [](JsonObject&) {}, "{}"},
      {"one string", [](JsonObject& j) { j.Add("a", "x"); }, R"({"a":"x"})"},
      {"escaped string", [](JsonObject& j) { j.Add("a", "say \"hi\"\n"); },
       R"({"a":"say \"hi\"\u000a"})"},
      {"empty string", [](JsonObject& j) { j.Add("a", ""); }, R"({"a":""})"},
      {"numbers",
       [](JsonObject& j) {
         j.AddNumber("zero", 0).AddNumber("neg", -5);
         j.AddNumber("max", std::numeric_limits<std::int64_t>::max());
       },
       R"({"zero":0,"neg":-5,"max":9223372036854775807})"},
      {"fixed", [](JsonObject& j) { j.AddFixed("s", 4.2468, 3).AddFixed("t", 0, 1); },
       R"({"s":4.247,"t":0.0})"},
      {"bools and null",
       [](JsonObject& j) { j.AddBool("y", true).AddBool("n", false).AddNull("z"); },
       R"({"y":true,"n":false,"z":null})"},
      {"order kept", [](JsonObject& j) { j.Add("b", "1").AddNumber("a", 2); },
       R"({"b":"1","a":2})"},
  };
  for (const auto& c : cases) {
    JsonObject json;
    c.build(json);
    EXPECT_EQ(json.Text(), c.text) << c.what;
  }
}

// A path that is not UTF-8 reads back as the same bytes from its _bytes
// field; its text alone would name another file ("\u00e9" is also "é").
TEST(JsonObject, APathThatIsNotUtf8KeepsItsBytes) {
  const struct {
    std::string path;
    const char* text;
  } cases[] = {
      {"/dev/ttyUSB0", R"({"path":"/dev/ttyUSB0"})"},
      {"/tmp/caf\xc3\xa9", "{\"path\":\"/tmp/caf\xc3\xa9\"}"},
      {"/tmp/caf\xe9", R"({"path":"/tmp/caf\u00e9","path_bytes":"2f746d702f636166e9"})"},
      {"/tmp/\xc3", R"({"path":"/tmp/\u00c3","path_bytes":"2f746d702fc3"})"},  // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonObject().AddPath("path", c.path).Text(), c.text);
  }
}

TEST(JsonObject, TextCanBeTakenAgainAfterMoreFields) {
  JsonObject json;
  json.Add("kind", "result");
  EXPECT_EQ(json.Text(), R"({"kind":"result"})");
  json.AddNumber("code", 6);
  EXPECT_EQ(json.Text(), R"({"kind":"result","code":6})");
}

}  // namespace
}  // namespace orvanel::cli
