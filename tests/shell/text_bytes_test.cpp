// Byte strings from devices and adapters: which are UTF-8, what is shown, where they are cut.
#include <gtest/gtest.h>

#include "shell/text_bytes.h"

namespace orvanel {
namespace {

TEST(TextBytes, SequenceLengthsFollowWellFormedUtf8) {
  const struct {
    const char* text;
    std::size_t length;
  } cases[] = {
      {"A", 1},
      {"\xC3\xA9", 2},
      {"\xE2\x82\xAC", 3},
      {"\xF0\x9F\x94\x8C", 4},
      {"\x80", 0},              // a continuation byte alone
      {"\xC1\xBF", 0},          // overlong two-byte form
      {"\xE0\x9F\xBF", 0},      // overlong three-byte form
      {"\xF0\x8F\xBF\xBF", 0},  // overlong four-byte form
      {"\xED\xB0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xE2\x82", 0},          // cut at the end
      {"\xE2(\xAC", 0},         // interrupted
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8SequenceLength(c.text, 0), c.length) << c.text;
}

TEST(TextBytes, CutsNeverSplitACharacter) {
  const std::string text = "ab\xC3\xA9\xE2\x82\xAC";  // 2 + 2 + 3 bytes
  const struct {
    std::size_t max;
    std::string cut;
  } cases[] = {{7, text}, {100, text}, {6, "ab\xC3\xA9"}, {4, "ab\xC3\xA9"}, {3, "ab"}, {0, ""}};
  for (const auto& c : cases) EXPECT_EQ(CutAtCharacter(text, c.max), c.cut) << c.max;
  EXPECT_EQ(CutAtCharacter("a\xFF\xFF", 2), "a\xFF");  // stray bytes count one each
}

}  // namespace
}  // namespace orvanel
