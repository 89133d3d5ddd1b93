// The screenshot tools' refusals on pictures small enough to read: each fault
// a bad screenshot can have, and a good picture that must pass.
#include "support/picture_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvanel::testing {
namespace {

constexpr std::uint32_t kGrey = 0xF0F0F0;
constexpr std::uint32_t kBlack = 0x000000;

// A 20x10 client of window grey; Fill() paints in what a case needs.
struct Picture {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(20 * 10, kGrey);
  void Fill(PictureRect r, std::uint32_t colour) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) pixels[y * 20 + x] = colour;
    }
  }
  // Grabs differ in the top byte (Qt's opaque alpha, a DIB's zero), and
  // even columns here have it: only the colour may count.
  std::uint32_t At(int x, int y) const { return (x % 2 == 0 ? 0xFF000000u : 0u) | pixels[y * 20 + x]; }
};

TEST(PictureCheck, RefusesEachFaultOfABadScreenshot) {
  const PictureRect client{0, 0, 20, 10};
  const TextBox label{"Label1", {2, 2, 8, 4}};
  const struct {
    const char* name;
    int designWidth, designHeight;
    std::vector<PictureRect> black;  // painted over the grey
    std::string fault;
  } cases[] = {
      {"good: glyph pixels in the label", 20, 10, {{3, 3, 4, 3}, {4, 2, 1, 4}}, ""},
      {"narrower than the design", 21, 10, {{3, 3, 4, 3}, {4, 2, 1, 4}},
       "client 20x10 is smaller than the design's 21x10"},
      {"lower than the design", 20, 11, {{3, 3, 4, 3}, {4, 2, 1, 4}},
       "client 20x10 is smaller than the design's 20x11"},
      {"empty grey client", 20, 10, {}, "the client area is one colour"},
      {"all black client", 20, 10, {{0, 0, 20, 10}}, "the client area is one colour"},
      {"text drawn outside the label only", 20, 10, {{12, 2, 6, 6}}, "Label1 shows no text"},
      {"a frame line in the label, no glyph", 20, 10, {{2, 5, 8, 1}}, "Label1 shows no text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    for (const PictureRect& r : c.black) picture.Fill(r, kBlack);
    EXPECT_EQ(PictureFault(client, c.designWidth, c.designHeight, {label},
                           [&picture](int x, int y) { return picture.At(x, y); }),
              c.fault);
  }
}

}  // namespace
}  // namespace orvanel::testing
