// The window class of labels, panels, bevels and pictures: they paint themselves
// from the ControlLook their form keeps, so colours, alignment and the
// bottom-aligned lines of the designs come out as designed.
#pragma once
#include "win32ui/win32.h"

namespace orvanel::win32 {

inline constexpr const char* kPaintedClass = "OrvanelPainted";

void RegisterPaintedClass(HINSTANCE instance);

}  // namespace orvanel::win32
