/*
 * Resizes a picture in two passes, first along the rows and then down the columns. Taps works out
 * for one axis which source pixels feed each target pixel and with what share; Resample applies
 * those shares to the four 8-bit channels, and Pack turns the sums back into a pixel. The middle
 * result stays in floats, so rounding happens once.
 */
#include "win32ui/picture_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvanel::win32 {

namespace {

struct Tap {
  int index;
  float weight;
};

// For each target position along one axis, the source positions and weights.
std::vector<std::vector<Tap>> Taps(int from, int to) {
  const float scale = static_cast<float>(to) / static_cast<float>(from);
  // Enlarging uses a radius of 1, which blends neighbours. Shrinking widens it so that no source
  // pixel is skipped: from 4 to 2 gives scale 0.5 and radius 2.
  const float radius = std::max(1.0f, 1.0f / scale);
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    // The halves line up pixel centres instead of left edges. From 4 to 2, target 0 has its centre
    // at 0.5 and looks at sources -1 to 2, with weights 0.25, 0.75, 0.75 and 0.25.
    const float centre = (static_cast<float>(i) + 0.5f) / scale - 0.5f;
    const int first = static_cast<int>(std::ceil(centre - radius));
    const int last = static_cast<int>(std::floor(centre + radius));
    float total = 0;
    for (int j = first; j <= last; ++j) {
      const float weight = 1.0f - std::fabs(static_cast<float>(j) - centre) / radius;
      if (weight <= 0) continue;
      // Positions outside the picture count as the edge pixel, so one index can appear more than
      // once.
      taps[static_cast<std::size_t>(i)].push_back({std::clamp(j, 0, from - 1), weight});
      total += weight;
    }
    // The shares then add up to 1, which keeps a flat colour unchanged.
    for (Tap& tap : taps[static_cast<std::size_t>(i)]) tap.weight /= total;
  }
  return taps;
}

using Channels = std::array<float, 4>;

std::uint32_t Pack(const Channels& c) {
  std::uint32_t packed = 0;
  for (int k = 0; k < 4; ++k) {
    const auto value = static_cast<std::uint32_t>(std::clamp(std::lround(c[k]), 0L, 255L));
    packed |= value << (8 * k);
  }
  return packed;
}

}  // namespace

Pixels Resample(const Pixels& source, int width, int height) {
  Pixels target;
  target.width = std::max(1, width);
  target.height = std::max(1, height);
  target.bgra.assign(static_cast<std::size_t>(target.width) * target.height, 0);
  // An empty source gives a picture of zero pixels in the size asked for.
  if (source.width <= 0 || source.height <= 0) return target;
  const auto across = Taps(source.width, target.width);
  const auto down = Taps(source.height, target.height);
  // Rows first, into floats, then columns.
  std::vector<Channels> rows(static_cast<std::size_t>(target.width) * source.height);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < target.width; ++x) {
      Channels sum{};
      for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
        const std::uint32_t pixel = source.bgra[static_cast<std::size_t>(y) * source.width + tap.index];
        for (int k = 0; k < 4; ++k) sum[k] += tap.weight * static_cast<float>((pixel >> (8 * k)) & 0xFF);
      }
      rows[static_cast<std::size_t>(y) * target.width + x] = sum;
    }
  }
  for (int y = 0; y < target.height; ++y) {
    for (int x = 0; x < target.width; ++x) {
      Channels sum{};
      for (const Tap& tap : down[static_cast<std::size_t>(y)]) {
        const Channels& row = rows[static_cast<std::size_t>(tap.index) * target.width + x];
        for (int k = 0; k < 4; ++k) sum[k] += tap.weight * row[k];
      }
      target.bgra[static_cast<std::size_t>(y) * target.width + x] = Pack(sum);
    }
  }
  return target;
}

}  // namespace orvanel::win32
