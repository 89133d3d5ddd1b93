// How a form design reads in Win32 terms: window styles, classes, fonts and
// colours. Pure mapping, no windows made here.
#pragma once
#include "win32ui/win32.h"

#include "forms/form_design.h"
#include "protocol/presenter.h"

namespace orvanel::win32 {

// The window class and styles a designed control is created with.
struct ClassAndStyle {
  const char* className;
  DWORD style;
  DWORD exStyle;
};

// The design fonts by the names Windows ships them under.
const char* FaceName(const char* family);

DWORD StyleFor(forms::BorderStyle border);
DWORD ExStyleFor(const forms::FormDesign& design);
ClassAndStyle WindowKind(const forms::ControlDesign& design);

// Bevels and group boxes: drawn beneath what lies on them.
bool IsFrame(const forms::ControlDesign& design);

// COLORREF of a core colour (system colours resolved).
COLORREF ToColorRef(Colour colour);

}  // namespace orvanel::win32
