// Resampling of the window pictures: 32-bit premultiplied BGRA pixels, rows
// top down. A tent filter that widens when shrinking keeps the edges smooth
// either way (AlphaBlend itself only drops or repeats pixels).
#pragma once
#include <cstdint>
#include <vector>

namespace orvanel::win32 {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> bgra;  // width * height, row by row
};

// The picture at the given size (at least 1 x 1).
Pixels Resample(const Pixels& source, int width, int height);

}  // namespace orvanel::win32
