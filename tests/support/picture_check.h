// What a picture of a window must show to count, for both screenshot tools:
// at least the designed client size, a client area of more than one colour,
// and text in every text box that holds some. A frame around an empty grey
// client, or labels painted before their text, fail here.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvanel::testing {

struct PictureRect {
  int x, y, width, height;
};

struct TextBox {
  std::string name;
  PictureRect rect;  // in the picture's pixels
};

// pixel(x, y): 0x00RRGGBB of the picture. Empty when the picture is good,
// else what is wrong with it.
inline std::string PictureFault(PictureRect client, int designWidth, int designHeight,
                                const std::vector<TextBox>& textBoxes,
                                const std::function<std::uint32_t(int, int)>& pixel) {
  if (client.width < designWidth || client.height < designHeight) {
    return "client " + std::to_string(client.width) + "x" + std::to_string(client.height) +
           " is smaller than the design's " + std::to_string(designWidth) + "x" + std::to_string(designHeight);
  }
  auto colours = [&pixel](const PictureRect& r) {
    std::map<std::uint32_t, int> counts;
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) ++counts[pixel(x, y) & 0xFFFFFFu];
    }
    return counts;
  };
  if (colours(client).size() < 2) return "the client area is one colour";
  for (const TextBox& box : textBoxes) {
    const std::map<std::uint32_t, int> counts = colours(box.rect);
    int background = 0;
    int total = 0;
    for (const auto& [colour, count] : counts) {
      background = count > background ? count : background;
      total += count;
    }
    // A few pixels of a glyph at least; a frame line alone is not text.
    if (total - background < 12) return box.name + " shows no text";
  }
  return std::string();
}

}  // namespace orvanel::testing
