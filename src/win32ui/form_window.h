// One designed form as a Win32 window: the top-level window and its
// controls, built from the form's FormDesign (generated from its .ui file),
// laid out at the monitor's DPI, with the looks the views change (label
// colours, fonts, alignment) kept per control. Events reach the handlers
// registered by control name.
#pragma once
#include "win32ui/win32.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/form_design.h"
#include "protocol/presenter.h"
#include "win32ui/design_styles.h"
#include "win32ui/dpi.h"

namespace orvanel::win32 {

// What a label, panel or picture shows; kept here so a repaint and a DPI
// change find it.
struct ControlLook {
  forms::FontDesign font{};      // the design family; height, bold, italic as last set
  Colour textColour = clBlack;
  Colour backColour = clBtnFace;
  bool opaque = false;
  forms::HAlign halign = forms::HAlign::Left;
};

struct ControlState {
  const forms::ControlDesign* design = nullptr;
  HWND hwnd = nullptr;
  int designWidth = 0;  // the design's, unless a view narrowed it
  ControlLook look;
  HFONT font = nullptr;  // owned
  HBITMAP picture = nullptr;  // owned
  SIZE pictureSize{};
  HBITMAP scaledPicture = nullptr;  // owned: the picture at the size last painted
  SIZE scaledSize{};
  HBRUSH textBoxBrush = nullptr;  // owned: a text box's design background
};

class FormWindow {
 public:
  // Creates the window and its controls, hidden.
  FormWindow(const forms::FormDesign& design, HWND owner);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  const forms::FormDesign& Design() const { return design_; }
  HWND Handle() const { return hwnd_; }
  // The control with this designer name (menu items are no windows): nullptr when absent.
  HWND Control(const char* name) const;
  ControlState* State(const char* name);
  // The menu item's command identifier, 0 when absent.
  UINT MenuCommand(const char* name) const;
  HMENU Menu() const { return menu_; }
  int Dpi() const { return dpi_; }

  // Handlers, by designer name: a click on a button, check box or menu item;
  // a double click on a label.
  void OnClick(const std::string& name, std::function<void()> handler);
  void OnDoubleClick(const std::string& name, std::function<void()> handler);
  // The close box or WM_CLOSE; the window is hidden afterwards.
  void OnClose(std::function<void()> handler) { onClose_ = std::move(handler); }
  // Runs before the window appears (the OnShow event); not again while it stays visible.
  void OnShow(std::function<void()> handler) { onShow_ = std::move(handler); }

  // Shows and activates the window; focus goes to the control that had it
  // last, else to the first tab stop.
  void Show();
  // The control to focus when the window is next activated (a hidden window
  // is not activated for it).
  void RememberFocus(HWND control) { focused_ = control; }
  // Moves the window's top-left corner; the window then counts as placed.
  void MoveTo(int left, int top);
  void SetToolBorder();
  void SetDesignWidth(ControlState& control, int width);
  void ApplyFont(ControlState& control);
  // Repaints a label, panel or picture after its look changed.
  void Restyle(ControlState& control, bool now);

  // Pixels of the current DPI for design pixels.
  int Px(int designPixels) const;

 private:
  static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void CreateControl(ControlState& control, int id);
  void OrderControls();
  void LayOut();
  void PlaceControl(ControlState& control);
  void ResizeToDesign(bool keepPosition);
  bool Dispatch(WORD id, WORD code);
  HWND ParentOf(const ControlState& control) const;
  LRESULT ColourStatic(HDC dc, HWND control);
  void Activated(bool active);
  bool RestoreFocus();
  void PlaceFirstTime();
  void ChangeDpi(int dpi, const RECT& suggested);

  const forms::FormDesign& design_;
  HWND hwnd_ = nullptr;
  HMENU menu_ = nullptr;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  int dpi_ = kDesignDpi;
  std::vector<ControlState> controls_;
  std::vector<std::pair<std::string, std::function<void()>>> clicks_;
  std::vector<std::pair<std::string, std::function<void()>>> doubleClicks_;
  std::function<void()> onClose_;
  std::function<void()> onShow_;
  HWND focused_ = nullptr;
  bool placed_;  // false until designed, moved or first shown
};

// The notification a label sends its form on a double click (WM_COMMAND code).
inline constexpr WORD kLabelDoubleClick = 0x4001;
// First identifier of the controls and of the menu items.
inline constexpr int kFirstControlId = 1000;
inline constexpr int kFirstMenuId = 2000;

// The window classes of the forms and the painted controls; once per process.
void RegisterWindowClasses();

// The form a window handle belongs to (the window itself or one of its controls).
FormWindow* FormOf(HWND window);

}  // namespace orvanel::win32
