#include "ui/colours.h"

namespace orvanel {

namespace {
constexpr Colour kSystemColourFlag = 0xFF000000;
constexpr Colour kColourButtonFace = 15;
}  // namespace

QColor ToQColor(Colour colour, const QPalette& palette) {
  if ((colour & kSystemColourFlag) == kSystemColourFlag) {
    if ((colour & 0xFF) == kColourButtonFace) return palette.color(QPalette::Button);
    return palette.color(QPalette::Window);
  }
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace orvanel
