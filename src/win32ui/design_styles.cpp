/*
 * Translates design values into Win32 ones and keeps no state of its own. StyleFor and ExStyleFor
 * describe the form's window, WindowKind its controls, and IsFrame tells which controls belong at
 * the bottom of the stacking order. FaceName and ToColorRef convert fonts and colours.
 */
#include "win32ui/design_styles.h"

#include <commctrl.h>

#include <cstring>

#include "win32ui/painted_control.h"

namespace orvanel::win32 {

using forms::BorderStyle;
using forms::ControlKind;

// The match is case-sensitive, and an unlisted name comes back as the same pointer, so the result
// may live no longer than the argument.
const char* FaceName(const char* family) {
  if (std::strcmp(family, "MS Sans Serif") == 0) return "Microsoft Sans Serif";
  if (std::strcmp(family, "Times") == 0) return "Times New Roman";
  if (std::strcmp(family, "Courier") == 0) return "Courier New";
  return family;
}

DWORD StyleFor(BorderStyle border) {
  const DWORD fixed = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  switch (border) {
    case BorderStyle::Single: return fixed | WS_MINIMIZEBOX;
    case BorderStyle::SingleMax: return fixed | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    case BorderStyle::Dialog: return fixed;
    case BorderStyle::Sizeable: return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  }
  // Reached only by a value outside the enumerators, which is treated like Sizeable.
  return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
}

DWORD ExStyleFor(const forms::FormDesign& design) {
  DWORD ex = 0;
  if (design.border == BorderStyle::Dialog) ex |= WS_EX_DLGMODALFRAME;
  if (design.layered) ex |= WS_EX_LAYERED;
  return ex;
}

ClassAndStyle WindowKind(const forms::ControlDesign& design) {
  const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
  switch (design.kind) {
    case ControlKind::Button: return {"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::CheckBox: return {"BUTTON", child | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case ControlKind::ComboBox:
      return {"COMBOBOX", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    // LBS_NOINTEGRALHEIGHT keeps the designed height; a list box otherwise shrinks to a whole
    // number of lines.
    case ControlKind::ListBox:
      return {"LISTBOX", child | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
              WS_EX_CLIENTEDGE};
    case ControlKind::TextBox:
      return {"EDIT",
              child | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                  ES_AUTOVSCROLL | ES_AUTOHSCROLL,
              WS_EX_CLIENTEDGE};
    case ControlKind::ProgressBar:
      return {PROGRESS_CLASSA, child | (design.smooth ? PBS_SMOOTH : 0), 0};
    // The CCS styles stop the bar from sizing and docking itself, so the designed rectangle holds.
    case ControlKind::StatusBar:
      return {STATUSCLASSNAMEA, child | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0};
    // WS_EX_CONTROLPARENT lets the Tab key reach the controls that lie on the panel.
    case ControlKind::Panel:
      return {kPaintedClass, child | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::Picture:
    case ControlKind::Bevel:
      return {kPaintedClass, child, 0};
  }
  return {kPaintedClass, child, 0};
}

bool IsFrame(const forms::ControlDesign& design) {
  return design.kind == ControlKind::GroupBox || design.kind == ControlKind::Bevel;
}

COLORREF ToColorRef(Colour colour) {
  // A top byte of FF marks a system colour whose index is in the low byte: 0xFF00000F becomes
  // GetSysColor(15). Other values keep their low 24 bits, so 0x000000FF is red, as COLORREF has
  // red lowest.
  if ((colour & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(colour & 0xFF));
  return static_cast<COLORREF>(colour & 0x00FFFFFFu);
}

}  // namespace orvanel::win32
