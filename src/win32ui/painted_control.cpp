/*
 * Draws a form's labels, panels, bevels, group boxes and pictures from the ControlState whose
 * pointer sits in each window's user data. PaintedProc receives the messages; WM_PAINT and
 * WM_PRINTCLIENT both lead to Paint, which fills the background and then picks a drawing routine
 * by the control's kind. Pictures are resampled on first use and the result is kept in the state
 * until another size is needed. Clicks and button messages travel up through the parents to the
 * form. RegisterPaintedClass has to run before a window of this class can be created.
 */
#include "win32ui/painted_control.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "win32ui/form_window.h"
#include "win32ui/picture_scale.h"

namespace orvanel::win32 {

namespace {

// User data starts as zero, so this is null until a state pointer has been stored. Messages can
// arrive before that, which is why the callers test the result.
ControlState* StateOf(HWND hwnd) {
  return reinterpret_cast<ControlState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// The colour behind a control that does not fill its own background: its
// holder's (a panel's), else the form's.
COLORREF BackgroundBehind(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  char className[32] = {};
  // The class is checked before the parent's user data is read, because a window of another class
  // may keep something else there and the cast would misread it.
  if (parent != nullptr && GetClassNameA(parent, className, sizeof className) > 0 &&
      std::string(className) == kPaintedClass) {
    if (ControlState* holder = StateOf(parent); holder != nullptr && holder->look.opaque) {
      return ToColorRef(holder->look.backColour);
    }
  }
  return GetSysColor(COLOR_BTNFACE);
}

// The brush lives for one call only; without the delete, each repaint would use up another GDI
// handle.
void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The picture's pixels, top down; empty when it is no 32-bit picture.
Pixels PixelsOf(HBITMAP bitmap, SIZE size) {
  Pixels pixels{size.cx, size.cy, {}};
  pixels.bgra.resize(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
  BITMAPINFO info{};
  // The negative height asks for rows from the top down, the order Resample and BitmapOf work in.
  // A positive one would turn the picture upside down.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(size.cy), pixels.bgra.data(), &info,
                             DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // GetDIBits returns the number of rows copied. A partial read is dropped whole, and
  // ScaledPicture then returns null, so nothing is drawn.
  if (rows != size.cy) pixels = Pixels{};
  return pixels;
}

// The caller owns the returned bitmap; ScaledPicture keeps it in the state and deletes it when the
// size changes. Null when the section cannot be created.
HBITMAP BitmapOf(const Pixels& pixels) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr) {
    // Rows of 32-bit pixels need no padding, so the vector can be copied in one piece. It must
    // hold exactly width * height pixels.
    std::copy(pixels.bgra.begin(), pixels.bgra.end(), static_cast<std::uint32_t*>(bits));
    GdiFlush();
  }
  return bitmap;
}

// The picture at the size it is drawn, made once per size (that is, per DPI
// and width), so drawing is a plain copy.
HBITMAP ScaledPicture(ControlState& state, SIZE size) {
  if (state.scaledPicture != nullptr && size.cx == state.scaledSize.cx &&
      size.cy == state.scaledSize.cy) {
    return state.scaledPicture;
  }
  // Only the scaled copy is deleted here. The original picture stays, since later sizes are made
  // from it.
  if (state.scaledPicture != nullptr) DeleteObject(state.scaledPicture);
  state.scaledPicture = nullptr;
  state.scaledSize = SIZE{};
  // At its own size the original is returned and the cache stays empty. Putting it in
  // scaledPicture would make the next change of size delete the original.
  if (size.cx == state.pictureSize.cx && size.cy == state.pictureSize.cy) return state.picture;
  // Set before the steps that can fail. The cache test also wants a bitmap, so after a failure the
  // next paint tries again.
  state.scaledSize = size;
  const Pixels source = PixelsOf(state.picture, state.pictureSize);
  if (source.bgra.empty() || size.cx <= 0 || size.cy <= 0) return nullptr;
  state.scaledPicture = BitmapOf(Resample(source, size.cx, size.cy));
  return state.scaledPicture;
}

// Expects an area that starts at 0, 0, as the client rectangle does: the centring below uses only
// its width and height.
void PaintPicture(HDC dc, const RECT& area, ControlState& state, int dpi) {
  if (state.picture == nullptr) return;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  RECT target = area;
  if (!state.design->stretch) {
    // Kept at its size, centred (scaled only by the form's DPI).
    const int w = MulDiv(state.pictureSize.cx, dpi, kDesignDpi);
    const int h = MulDiv(state.pictureSize.cy, dpi, kDesignDpi);
    // Right and bottom are derived from left and top, so rounding cannot change the size. A
    // picture larger than its control gets a negative offset and is cut evenly: width 80 and w 100
    // give left -10 and right 90.
    target = RECT{(width - w) / 2, (height - h) / 2, (width - w) / 2 + w, (height - h) / 2 + h};
  }
  const SIZE size{target.right - target.left, target.bottom - target.top};
  HBITMAP picture = ScaledPicture(state, size);
  if (picture == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  // AC_SRC_ALPHA uses the alpha of each pixel and expects colours already multiplied by it; 255
  // adds no further fading.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, target.left, target.top, size.cx, size.cy, source, 0, 0, size.cx, size.cy, blend);
  // The bitmap has to leave the DC before it can be deleted, which ScaledPicture may do at the
  // next size.
  SelectObject(source, old);
  DeleteDC(source);
}

void PaintText(HDC dc, RECT area, HWND hwnd, const ControlState& state) {
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  if (text.empty()) return;
  // Without DT_NOPREFIX an ampersand in the text would vanish and underline the letter after it.
  UINT format = DT_NOPREFIX;
  switch (state.look.halign) {
    case forms::HAlign::Left: format |= DT_LEFT; break;
    case forms::HAlign::Centre: format |= DT_CENTER; break;
    case forms::HAlign::Right: format |= DT_RIGHT; break;
  }
  // DrawText honours bottom and centre alignment only for single lines, so wrapped text starts at
  // the top whatever valign says.
  if (state.design->wordWrap) {
    format |= DT_WORDBREAK;
  } else {
    format |= DT_SINGLELINE;
    if (state.design->valign == forms::VAlign::Bottom) format |= DT_BOTTOM;
    if (state.design->valign == forms::VAlign::Centre) format |= DT_VCENTER;
  }
  HGDIOBJ oldFont = SelectObject(dc, state.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(state.look.textColour));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
  SelectObject(dc, oldFont);
}

// A frame with its title on the top edge; the title greys out when disabled.
void PaintGroupBox(HDC dc, const RECT& area, HWND hwnd, const ControlState& state, int dpi) {
  HGDIOBJ oldFont = SelectObject(dc, state.font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  RECT frame = area;
  // Lowers the top edge to the middle of the title: a text height of 16 moves it down by 8.
  frame.top += metrics.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::string text = [&] {
    std::string t(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    // The buffer has room for the terminating null; the count GetWindowTextA returns leaves it
    // out, so the resize trims it off.
    t.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, t.data(), static_cast<int>(t.size()))));
    return t;
  }();
  if (!text.empty()) {
    const int inset = Scale(8, dpi);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The strip is 4 pixels wider than the text, 2 on each side. With an inset of 8 and a text 50
    // wide it runs from 8 to 62 and the text from 10 to 60. Filling it wipes out the frame line
    // behind the title.
    RECT title{area.left + inset, area.top, area.left + inset + size.cx + 4, area.top + size.cy};
    Fill(dc, title, BackgroundBehind(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    title.left += 2;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &title, DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
}

void Paint(HWND hwnd, HDC dc) {
  ControlState* state = StateOf(hwnd);
  RECT area{};
  GetClientRect(hwnd, &area);
  if (state == nullptr) return;
  const FormWindow* form = FormOf(hwnd);
  // The form's DPI is preferred so that its controls scale alike; a window without a form falls
  // back on its own.
  const int dpi = form != nullptr ? form->Dpi() : DpiOf(hwnd);
  Fill(dc, area, state->look.opaque ? ToColorRef(state->look.backColour) : BackgroundBehind(hwnd));
  switch (state->design->kind) {
    case forms::ControlKind::Picture:
      PaintPicture(dc, area, *state, dpi);
      break;
    case forms::ControlKind::Panel:
      DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT);
      break;
    case forms::ControlKind::Bevel:
      DrawEdge(dc, &area, EDGE_ETCHED, BF_RECT);
      break;
    case forms::ControlKind::GroupBox:
      PaintGroupBox(dc, area, hwnd, *state, dpi);
      break;
    // Labels land here, as does any kind without a case above.
    default:
      PaintText(dc, area, hwnd, *state);
      break;
  }
}

LRESULT CALLBACK PaintedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      // BeginPaint also marks the window as valid; without it Windows would keep sending WM_PAINT.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The caller supplies the DC, so there is no BeginPaint and no update region to validate.
    case WM_PRINTCLIENT:
      Paint(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills everything
    case WM_SETTEXT: {
      // The default procedure stores the new text first, so the repaint asked for afterwards reads
      // it.
      const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_GETFONT: {
      ControlState* state = StateOf(hwnd);
      return reinterpret_cast<LRESULT>(state ? state->font : nullptr);
    }
    case WM_SETFONT:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;  // the font lives in the control's state
    case WM_LBUTTONDBLCLK:
      // Reported like a control's notification, with the id in the low word and kLabelDoubleClick
      // in the high word. If the parent is a panel, its WM_COMMAND case below sends it on.
      SendMessageA(GetParent(hwnd), WM_COMMAND,
                   MAKEWPARAM(GetDlgCtrlID(hwnd), kLabelDoubleClick),
                   reinterpret_cast<LPARAM>(hwnd));
      return 0;
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      // A panel passes its buttons' messages on to the form.
      return SendMessageA(GetParent(hwnd), message, wParam, lParam);
    case WM_NCHITTEST: {
      ControlState* state = StateOf(hwnd);
      // Only the labels that take double clicks get the mouse.
      if (state != nullptr && state->design->kind == forms::ControlKind::Picture) {
        // The mouse message goes on to the window beneath, so a picture does not block what it
        // covers.
        return HTTRANSPARENT;
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterPaintedClass(HINSTANCE instance) {
  WNDCLASSEXA painted{};
  painted.cbSize = sizeof painted;
  // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK at all. The redraw styles repaint the
  // whole control on a resize, as centred text and frames move with the size.
  painted.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  painted.lpfnWndProc = PaintedProc;
  painted.hInstance = instance;
  painted.hCursor = LoadCursor(nullptr, IDC_ARROW);
  painted.lpszClassName = kPaintedClass;
  RegisterClassExA(&painted);
}

}  // namespace orvanel::win32
