/*
 * Turns a core colour into a QColor, taking system colours from the palette.
 */
#include "ui/colours.h"

namespace orvanel {

namespace {
constexpr Colour kSystemColourFlag = 0xFF000000;
}  // namespace

QColor ToQColor(Colour colour, const QPalette& palette) {
  if ((colour & kSystemColourFlag) == kSystemColourFlag) return palette.color(QPalette::Window);
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace orvanel
