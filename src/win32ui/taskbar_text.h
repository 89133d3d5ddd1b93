// The text the shell shows for a window's taskbar button, beyond its caption.
#pragma once
#include <string>

#include "win32ui/win32.h"

namespace orvanel::win32 {

// Shows `text` as the tooltip of the window's taskbar button (Windows 7 on).
// False where the shell keeps no taskbar list or refuses the text.
bool ShowOnTaskbarButton(HWND window, const std::string& text);

}  // namespace orvanel::win32
