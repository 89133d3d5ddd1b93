// The designed forms as data: one FormDesign per .ui file, generated at build
// time by tools/formgen/formgen.py from src/ui/forms/*.ui, so that every
// front end that does not read .ui files itself builds the same windows.
// Places and sizes are in design pixels (96 dpi); font heights are LOGFONT
// heights (negative: character height, positive: cell height).
#pragma once
#include <cstddef>
#include <cstdint>

#include "front/route_event.h"

namespace orvanel::forms {

enum class ControlKind {
  Button,       // push button
  CheckBox,
  Label,        // text
  Picture,      // a picture from the program's resources
  Bevel,        // a sunken frame around other controls (not holding them)
  Panel,        // a sunken frame that holds other controls
  GroupBox,
  ComboBox,     // drop-down list
  ListBox,
  TextBox,      // multi-line, read-only
  ProgressBar,
  StatusBar,    // text panels
};

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Centre, Bottom };
enum class BorderStyle { Single, SingleMax, Dialog, Sizeable };

struct FontDesign {
  const char* family;
  int height;
  bool bold;
  bool italic;
};

struct DesignRect {
  int x, y, width, height;
};

inline constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;
inline constexpr int kMaxPanels = 8;

struct ControlDesign {
  const char* name;   // the designer name: Button1, Label2 ...
  ControlKind kind;
  int parent;         // index of the holding control, -1 for the form
  DesignRect rect;    // relative to the parent's client area
  const char* text;   // caption; "" when none
  FontDesign font;      // resolved: inherited from the parents where not set
  bool visible;
  bool enabled;
  bool opaque;        // fills its background (labels)
  HAlign halign;
  VAlign valign;
  bool wordWrap;
  const char* picture;  // resource name of a Picture, else nullptr
  bool stretch;         // the picture fills the control
  bool smooth;          // progress bars
  std::uint32_t background;  // COLORREF, or kNoColour
  int panelCount;            // status bars
  int panelWidths[kMaxPanels];
  int tabOrder;              // 0 first; controls are created in this order
};

struct MenuItemDesign {
  const char* name;  // S1, ChangePort1, SerialPort1
  const char* text;
};

// One designed connection: `event` of `sender` (a control, a menu item or the
// form itself) calls the form's handler `handler` (Button1Click, FormClose ...).
struct RouteDesign {
  const char* sender;
  RouteEvent event;
  const char* handler;
};

struct FormDesign {
  const char* name;     // TForm1 ...
  const char* caption;  // the design caption
  int clientWidth;
  int clientHeight;     // below the menu bar, if any
  bool hasPosition;     // placed at left, top; else where the system likes
  int left;
  int top;
  BorderStyle border;
  FontDesign font;
  bool layered;         // alpha blending (at full opacity)
  const ControlDesign* controls;
  int controlCount;
  const MenuItemDesign* menu;
  int menuCount;
  const RouteDesign* routes;
  int routeCount;

  // nullptr when the form has no such control.
  const ControlDesign* Find(const char* controlName) const;
  int IndexOf(const char* controlName) const;  // -1 when absent
};

// All forms of the program, from the generated table.
const FormDesign* AllForms();
std::size_t FormCount();
// nullptr for an unknown form name.
const FormDesign* FindForm(const char* formName);

}  // namespace orvanel::forms
