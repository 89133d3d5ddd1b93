/*
 * Turns a form design into a top-level window with child controls and routes their messages to
 * handlers registered by name. Design sizes stay unscaled and pass through Px whenever they are
 * applied, so a DPI change needs only a new dpi_ and another LayOut. A control's identifier is
 * kFirstControlId plus its index in the design, and controls_ uses the same index; Dispatch,
 * ColourStatic, Control and State all rely on this. The vector is sized once, since painted
 * controls hold pointers to its elements.
 */
#include "win32ui/form_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "win32ui/application_window.h"
#include "win32ui/design_styles.h"
#include "win32ui/painted_control.h"

namespace orvanel::win32 {

namespace {

constexpr const char* kFormClass = "OrvanelForm";
// A drop-down list opens this many design pixels below its edit field.
constexpr int kDropDownHeight = 160;

using forms::ControlKind;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

HBITMAP LoadPicture(const char* name, SIZE& size) {
  // The name "logo" asks for the resource "PICTURE_LOGO". The caller owns the returned bitmap, and
  // size is written only when the bitmap was loaded and could be measured.
  std::string resource = std::string("PICTURE_") + name;
  std::transform(resource.begin(), resource.end(), resource.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  auto* bitmap = static_cast<HBITMAP>(
      LoadImageA(Instance(), resource.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  BITMAP info{};
  if (bitmap != nullptr && GetObjectA(bitmap, sizeof info, &info) != 0) {
    size = SIZE{info.bmWidth, info.bmHeight};
  }
  return bitmap;
}

}  // namespace

void RegisterWindowClasses() {
  static bool registered = false;  // window classes are per process by nature
  if (registered) return;
  registered = true;
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXA form{};
  form.cbSize = sizeof form;
  form.style = CS_DBLCLKS;
  // Stands in until the constructor installs FormProc, as no object can be reached before that.
  form.lpfnWndProc = DefWindowProcA;
  form.hInstance = Instance();
  form.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Win32 takes a system colour index plus one in place of a brush handle.
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.hIcon = LoadIconA(Instance(), "MAINICON");
  form.lpszClassName = kFormClass;
  RegisterClassExA(&form);
  RegisterPaintedClass(Instance());
}

// GA_ROOT climbs parents but not owners, so a control leads to its own form and an owned dialog to
// itself. The result is null for windows of another class, and for a form whose user data is not
// yet set or already cleared.
FormWindow* FormOf(HWND window) {
  HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
  char className[32] = {};
  if (root == nullptr || GetClassNameA(root, className, sizeof className) == 0 ||
      std::strcmp(className, kFormClass) != 0) {
    return nullptr;
  }
  return reinterpret_cast<FormWindow*>(GetWindowLongPtrA(root, GWLP_USERDATA));
}

// The design is kept by reference and read throughout the form's life, so it must outlive the
// form. The order below matters: the window must exist before its DPI can be read, and the DPI
// must be known before anything is sized.
FormWindow::FormWindow(const forms::FormDesign& design, HWND owner)
    : design_(design), style_(StyleFor(design.border)), exStyle_(ExStyleFor(design)),
      placed_(design.hasPosition) {
  RegisterWindowClasses();
  if (design_.menuCount > 0) {
    menu_ = CreateMenu();
    for (int i = 0; i < design_.menuCount; ++i) {
      AppendMenuA(menu_, MF_STRING, kFirstMenuId + i, design_.menu[i].text);
    }
  }
  // The 100 by 100 size is provisional; ResizeToDesign sets the real one. The window takes over
  // the menu.
  hwnd_ = CreateWindowExA(exStyle_, kFormClass, design_.caption, style_, CW_USEDEFAULT,
                          CW_USEDEFAULT, 100, 100, owner, menu_, Instance(), nullptr);
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormWindow::FormProc));
  // A layered window stays invisible until its attributes are set; 255 is fully opaque.
  if (design_.layered) SetLayeredWindowAttributes(hwnd_, 0, 255, LWA_ALPHA);
  dpi_ = DpiOf(hwnd_);
  CreateControls();
  ResizeToDesign(false);
  LayOut();
}

FormWindow::~FormWindow() {
  if (hwnd_ != nullptr) {
    // Cleared first, so that messages sent during destruction go to DefWindowProcA. DestroyWindow
    // also removes the child controls and the attached menu; the fonts, bitmaps and brushes are
    // deleted after it, when no control uses them.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  for (ControlState& control : controls_) {
    if (control.font) DeleteObject(control.font);
    if (control.picture) DeleteObject(control.picture);
    if (control.scaledPicture) DeleteObject(control.scaledPicture);
    if (control.textBoxBrush) DeleteObject(control.textBoxBrush);
  }
}

int FormWindow::Px(int designPixels) const { return Scale(designPixels, dpi_); }

HWND FormWindow::Control(const char* name) const {
  const int index = design_.IndexOf(name);
  return index < 0 ? nullptr : controls_[static_cast<std::size_t>(index)].hwnd;
}

// The pointer stays valid for the form's life, because controls_ is not resized after
// construction.
ControlState* FormWindow::State(const char* name) {
  const int index = design_.IndexOf(name);
  return index < 0 ? nullptr : &controls_[static_cast<std::size_t>(index)];
}

UINT FormWindow::MenuCommand(const char* name) const {
  for (int i = 0; i < design_.menuCount; ++i) {
    if (std::strcmp(design_.menu[i].name, name) == 0) return static_cast<UINT>(kFirstMenuId + i);
  }
  // Cannot clash with a real item, as menu identifiers start at kFirstMenuId.
  return 0;
}

// Dispatch stops at the first match, so of two handlers with the same name only the one registered
// first runs.
void FormWindow::OnClick(const std::string& name, std::function<void()> handler) {
  clicks_.emplace_back(name, std::move(handler));
}

void FormWindow::OnDoubleClick(const std::string& name, std::function<void()> handler) {
  doubleClicks_.emplace_back(name, std::move(handler));
}

// A negative parent index means the form itself. Any other index must name a control created
// earlier, or its handle would still be null.
HWND FormWindow::ParentOf(const ControlState& control) const {
  if (control.design->parent < 0) return hwnd_;
  return controls_[static_cast<std::size_t>(control.design->parent)].hwnd;
}

void FormWindow::CreateControls() {
  // Sized before the first control is made: CreateControl stores element addresses in window user
  // data, and later growth would move the elements.
  controls_.resize(static_cast<std::size_t>(design_.controlCount));
  // The generator lists holders before what they hold.
  for (int i = 0; i < design_.controlCount; ++i) {
    ControlState& control = controls_[static_cast<std::size_t>(i)];
    control.design = &design_.controls[i];
    control.designWidth = control.design->rect.width;
    control.look.font = control.design->font;
    control.look.opaque = control.design->opaque;
    control.look.halign = control.design->halign;
    CreateControl(control, kFirstControlId + i);
  }
  OrderControls();
}

void FormWindow::CreateControl(ControlState& control, int id) {
  const forms::ControlDesign& design = *control.design;
  const ClassAndStyle kind = WindowKind(design);
  DWORD style = kind.style;
  if (design.visible) style |= WS_VISIBLE;
  if (!design.enabled) style |= WS_DISABLED;
  // Created at 1 by 1 pixel; LayOut gives the real place and size. For a child window the menu
  // argument carries the control identifier.
  control.hwnd = CreateWindowExA(kind.exStyle, kind.className, design.text, style, 0, 0, 1, 1,
                                 ParentOf(control), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 Instance(), nullptr);
  // Only painted controls get their state attached; windows of the system classes keep their user
  // data untouched.
  if (std::strcmp(kind.className, kPaintedClass) == 0) {
    SetWindowLongPtrA(control.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
  }
  if (design.kind == ControlKind::Picture && design.picture != nullptr) {
    control.picture = LoadPicture(design.picture, control.pictureSize);
  }
  if (design.kind == ControlKind::ProgressBar) {
    SendMessageA(control.hwnd, PBM_SETRANGE32, 0, 100);
  }
  if (design.kind == ControlKind::TextBox && design.background != forms::kNoColour) {
    control.textBoxBrush = CreateSolidBrush(design.background);
  }
}

// Tab order is z-order for windows: the first tab stop on top. Frames
// (bevels, group boxes) go to the bottom so what lies on them stays visible.
void FormWindow::OrderControls() {
  std::vector<ControlState*> order;
  for (ControlState& control : controls_) order.push_back(&control);
  // The sort is stable, so controls with equal tab orders stay in design order.
  std::stable_sort(order.begin(), order.end(), [](const ControlState* a, const ControlState* b) {
    return a->design->tabOrder < b->design->tabOrder;
  });
  // Each control is put directly behind the one before it: tab orders 2, 0, 1 on one parent end as
  // 0 on top, then 1, then 2.
  HWND previous = HWND_TOP;
  for (ControlState* control : order) {
    if (IsFrame(*control->design)) continue;
    SetWindowPos(control->hwnd, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control->hwnd;
  }
  // Each frame goes beneath those already moved, so among siblings the frame with the highest tab
  // order ends lowest.
  for (ControlState* control : order) {
    if (!IsFrame(*control->design)) continue;
    SetWindowPos(control->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Only the client size is scaled; a designed position is used as it stands. SWP_FRAMECHANGED makes
// Windows recalculate the frame, which SetToolBorder needs after changing the extended style.
void FormWindow::ResizeToDesign(bool keepPosition) {
  const SIZE outer = OuterSize(Px(design_.clientWidth), Px(design_.clientHeight), style_, exStyle_,
                               menu_ != nullptr, dpi_);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
  int left = 0;
  int top = 0;
  if (design_.hasPosition && !keepPosition) {
    left = design_.left;
    top = design_.top;
  } else {
    flags |= SWP_NOMOVE;
  }
  SetWindowPos(hwnd_, nullptr, left, top, outer.cx, outer.cy, flags);
}

void FormWindow::LayOut() {
  for (ControlState& control : controls_) {
    ApplyFont(control);
    PlaceControl(control);
  }
}

void FormWindow::PlaceControl(ControlState& control) {
  const forms::ControlDesign& design = *control.design;
  int height = Px(design.rect.height);
  // A combo box's window height includes its open list. A field 20 design pixels high gets 20 +
  // 160 = 180 pixels at 96 dpi, and 30 + 240 = 270 at 144.
  if (design.kind == ControlKind::ComboBox) height += Px(kDropDownHeight);
  MoveWindow(control.hwnd, Px(design.rect.x), Px(design.rect.y), Px(control.designWidth), height, TRUE);
  if (design.kind == ControlKind::StatusBar && design.panelCount > 0) {
    // SB_SETPARTS wants right edges, not widths: 100, 50 and 80 at 96 dpi add up to 100, 150 and
    // 230, and the last then becomes -1. The design may have no more than kMaxPanels panels, the
    // size of this array.
    int edges[forms::kMaxPanels] = {};
    int right = 0;
    for (int i = 0; i < design.panelCount; ++i) {
      right += Px(design.panelWidths[i]);
      edges[i] = right;
    }
    edges[design.panelCount - 1] = -1;  // the last panel takes what is left
    SendMessageA(control.hwnd, SB_SETPARTS, static_cast<WPARAM>(design.panelCount),
                 reinterpret_cast<LPARAM>(edges));
  }
}

void FormWindow::ApplyFont(ControlState& control) {
  const forms::FontDesign& font = control.look.font;
  LOGFONTA logFont{};
  // Windows reads a positive height as cell height and a negative one as character height; Px
  // keeps the sign.
  logFont.lfHeight = Px(font.height);
  logFont.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = font.italic ? TRUE : FALSE;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfQuality = DEFAULT_QUALITY;
  lstrcpynA(logFont.lfFaceName, FaceName(font.family), LF_FACESIZE);
  HFONT created = CreateFontIndirectA(&logFont);
  // The control receives the new font before the old one is deleted, as it uses the old one until
  // this message is handled.
  SendMessageA(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(created), FALSE);
  if (control.font) DeleteObject(control.font);
  control.font = created;
  InvalidateRect(control.hwnd, nullptr, TRUE);
}

// The width is in design pixels and is stored, so it survives a DPI change, when LayOut places the
// control again.
void FormWindow::SetDesignWidth(ControlState& control, int width) {
  control.designWidth = width;
  PlaceControl(control);
}

void FormWindow::Restyle(ControlState& control, bool now) {
  InvalidateRect(control.hwnd, nullptr, TRUE);
  // Invalidating alone leaves the repaint until the message queue is otherwise empty; this paints
  // at once, for a caller that keeps the thread busy.
  if (now) UpdateWindow(control.hwnd);
}

void FormWindow::MoveTo(int left, int top) {
  // Keeps PlaceFirstTime from centring a window that was given a place before its first showing.
  placed_ = true;
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A dialog without a designed place opens centred on its owner, as the
// framework places such forms; afterwards it stays where it was left.
void FormWindow::PlaceFirstTime() {
  // The flag is set even when no centring follows, so the first showing is the only chance. The
  // application window is no useful owner to centre on, as it has no size.
  const bool place = !placed_;
  placed_ = true;
  HWND owner = GetWindow(hwnd_, GW_OWNER);
  if (!place || owner == nullptr || IsApplicationWindow(owner)) return;
  RECT outer{};
  RECT mine{};
  GetWindowRect(owner, &outer);
  GetWindowRect(hwnd_, &mine);
  const int width = mine.right - mine.left;
  const int height = mine.bottom - mine.top;
  // An owner from 100 to 900 and a form 300 wide give 100 + (800 - 300) / 2 = 350 as the left
  // edge.
  MoveTo(outer.left + (outer.right - outer.left - width) / 2, outer.top + (outer.bottom - outer.top - height) / 2);
}

void FormWindow::Show() {
  const bool appearing = !IsWindowVisible(hwnd_);
  // Placing comes before the handler, so a position set by the handler wins. The handler runs
  // while the window is still hidden and can fill the controls unseen.
  if (appearing) PlaceFirstTime();
  if (appearing && onShow_) onShow_();
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  BringWindowToTop(hwnd_);
  // Activation normally sets the focus through WM_ACTIVATE. This covers a window that was already
  // active while the focus was on none of its controls.
  HWND focus = GetFocus();
  if (GetActiveWindow() == hwnd_ && (focus == nullptr || !IsChild(hwnd_, focus))) RestoreFocus();
}

// As the dialog manager does: back to the control that had the focus when
// the window was last deactivated, else to the first tab stop.
bool FormWindow::RestoreFocus() {
  // The remembered handle may belong to a control since destroyed, hidden or disabled, so it is
  // checked before use.
  HWND target = focused_;
  const bool usable = target != nullptr && IsWindow(target) && IsChild(hwnd_, target) &&
                      IsWindowVisible(target) && IsWindowEnabled(target);
  if (!usable) target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (target == nullptr) return false;
  ::SetFocus(target);
  return true;
}

// On activation the form takes the focus itself if no control can; a minimised form leaves it
// alone. On deactivation the focus is still on the form's control, which is remembered for
// RestoreFocus.
void FormWindow::Activated(bool active) {
  if (active) {
    if (!IsIconic(hwnd_) && !RestoreFocus()) ::SetFocus(hwnd_);
    return;
  }
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(hwnd_, focus)) focused_ = focus;
}

void FormWindow::ChangeDpi(int dpi, const RECT& suggested) {
  // Must be set before LayOut, which scales through it. The window itself takes the rectangle
  // Windows suggests for the new monitor, not a size worked out from the design.
  dpi_ = dpi;
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

void FormWindow::SetToolBorder() {
  // A repeated call changes nothing. The tool window frame has other measurements, so the outer
  // size is worked out again to keep the client area, without moving the window.
  if ((exStyle_ & WS_EX_TOOLWINDOW) != 0) return;
  exStyle_ = (exStyle_ & ~WS_EX_DLGMODALFRAME) | WS_EX_TOOLWINDOW;
  SetWindowLongPtrA(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle_));
  ResizeToDesign(true);
}

// Identifier 1003 names design_.controls[3] and 2001 names design_.menu[1]. A menu choice arrives
// with code 0, which equals BN_CLICKED, so menu items and buttons share clicks_. False lets the
// caller pass the message to DefWindowProcA.
bool FormWindow::Dispatch(WORD id, WORD code) {
  const char* name = nullptr;
  const bool isMenu = id >= kFirstMenuId && id < kFirstMenuId + design_.menuCount;
  if (isMenu) name = design_.menu[id - kFirstMenuId].name;
  if (id >= kFirstControlId && id < kFirstControlId + design_.controlCount) {
    name = design_.controls[id - kFirstControlId].name;
  }
  if (name == nullptr) return false;
  auto& table = code == kLabelDoubleClick ? doubleClicks_ : clicks_;
  if (code != kLabelDoubleClick && code != BN_CLICKED) return false;
  for (auto& [handlerName, handler] : table) {
    if (handlerName == name) {
      handler();
      return true;
    }
  }
  return false;
}

// Read-only edit controls ask for their colours with WM_CTLCOLORSTATIC, so text boxes arrive here.
// SetBkColor covers the area behind the letters and the brush the rest; the brush stays owned by
// the ControlState.
LRESULT FormWindow::ColourStatic(HDC dc, HWND control) {
  const int index = GetDlgCtrlID(control) - kFirstControlId;
  if (index >= 0 && index < design_.controlCount) {
    const ControlState& state = controls_[static_cast<std::size_t>(index)];
    if (state.textBoxBrush != nullptr) {
      SetBkColor(dc, state.design->background);
      return reinterpret_cast<LRESULT>(state.textBoxBrush);
    }
  }
  return DefWindowProcA(hwnd_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(control));
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Windows uses the low four bits of wParam internally, hence the mask.
    case WM_SYSCOMMAND:
      // A form owned by the application window has no button of its own:
      // minimising goes to the owner, whose button the taskbar shows.
      if ((wParam & 0xFFF0) == SC_MINIMIZE && IsApplicationWindow(GetWindow(hwnd_, GW_OWNER))) {
        ShowWindow(GetWindow(hwnd_, GW_OWNER), SW_MINIMIZE);
        return 0;
      }
      break;
    case WM_COMMAND:
      if (Dispatch(LOWORD(wParam), HIWORD(wParam))) return 0;
      break;
    case WM_CTLCOLORSTATIC:
      return ColourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
      // The handler runs while the window is still visible. The window is then hidden, not
      // destroyed, so its controls keep their contents and Show can bring it back.
      if (onClose_) onClose_();
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    case WM_ACTIVATE:
      Activated(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    // Focus that lands on the form itself is handed on to a control, if one can take it.
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_DPICHANGED:
      // The rectangle belongs to Windows and is read only while the message is being handled.
      ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Covers the time after the destructor has cleared the pointer, when DestroyWindow still sends
  // messages.
  if (form == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  return form->Handle(message, wParam, lParam);
}

}  // namespace orvanel::win32
