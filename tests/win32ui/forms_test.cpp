// The forms as Win32 windows: built from the generated table at the
// window's DPI, controls found by their designer names, and the looks the
// views give them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "win32ui_support.h"

namespace orvanel::win32::test {
namespace {

// Each test builds its windows through Make and lets the fixture own them. GoogleTest creates a
// new Forms object for every test, so no window or changed look passes from one test to the next.
class Forms : public ::testing::Test {
 protected:
  // Creates a new window on every call, even for a name made before: two calls with TForm5 give
  // two separate windows. The name must be one that FindForm knows, because its result is
  // dereferenced at once.
  FormWindow& Make(const char* name) {
    forms_.push_back(std::make_unique<FormWindow>(*forms::FindForm(name), nullptr));
    return *forms_.back();
  }
  // The vector holds pointers, so when it grows it moves those and not the windows. A reference
  // returned by Make stays valid through later calls in the same test.
  std::vector<std::unique_ptr<FormWindow>> forms_;
};

TEST_F(Forms, ClientAreaIsTheDesignSizeAtTheWindowsDpi) {
  for (const char* name : {"TForm1", "TForm2", "TForm3", "TForm4", "TForm5", "TForm6"}) {
    SCOPED_TRACE(name);
    FormWindow& form = Make(name);
    RECT client{};
    GetClientRect(form.Handle(), &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height. The menu bar
    // and borders lie outside it, and the size must come out the same for forms with and without a
    // menu.
    EXPECT_EQ(client.right, form.Px(form.Design().clientWidth));
    EXPECT_EQ(client.bottom, form.Px(form.Design().clientHeight));
    EXPECT_EQ(GetMenu(form.Handle()) != nullptr, form.Design().menuCount > 0);
  }
  RECT outer{};
  GetWindowRect(Make("TForm6").Handle(), &outer);
  // The position is compared in plain screen pixels, without Px: the form's size follows the DPI,
  // its place on the screen does not.
  EXPECT_EQ(outer.left, 183);
  EXPECT_EQ(outer.top, 150);
}

// scripts/windows-gui runs these tests a second time with the display at
// 144 dpi and says so here: the forms must then be half as large again.
TEST_F(Forms, ScaleByTheDpiTheSystemReports) {
  const char* expected = std::getenv("ORVANEL_EXPECT_DPI");
  FormWindow& loader = Make("TForm6");
  if (expected == nullptr) GTEST_SKIP() << "run at the display's own DPI";
  // An assertion, because the sizes below prove nothing about scaling if the window did not take
  // up the expected DPI.
  ASSERT_EQ(loader.Dpi(), std::atoi(expected));
  RECT client{};
  GetClientRect(loader.Handle(), &client);
  // Worked out from the literal design width and not through Px, so that an error in Px cannot
  // cancel itself out. MulDiv rounds to the nearest whole number: at 144 dpi, 635 * 144 / 96 is
  // 952.5 and gives 953.
  EXPECT_EQ(client.right, MulDiv(635, loader.Dpi(), 96));
  LOGFONTA logFont{};
  GetObjectA(loader.State("Label1")->font, sizeof logFont, &logFont);
  // At 144 dpi a design height of 32 becomes 48. The sign stays positive, which in a LOGFONT asks
  // for a cell height.
  EXPECT_EQ(logFont.lfHeight, MulDiv(32, loader.Dpi(), 96));
}

TEST_F(Forms, BordersFollowTheDesign) {
  const LONG_PTR main = GetWindowLongPtrA(Make("TForm1").Handle(), GWL_STYLE);
  EXPECT_TRUE(main & WS_MINIMIZEBOX);
  EXPECT_FALSE(main & WS_MAXIMIZEBOX);
  EXPECT_FALSE(main & WS_THICKFRAME);
  EXPECT_TRUE(GetWindowLongPtrA(Make("TForm5").Handle(), GWL_STYLE) & WS_MAXIMIZEBOX);
  EXPECT_TRUE(GetWindowLongPtrA(Make("TForm5").Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_TRUE(GetWindowLongPtrA(Make("TForm4").Handle(), GWL_STYLE) & WS_THICKFRAME);
  // The same window is looked at twice: first with the dialog frame it was built with, then after
  // SetToolBorder has changed its style while it exists.
  FormWindow& setup = Make("TForm3");
  EXPECT_TRUE(GetWindowLongPtrA(setup.Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  setup.SetToolBorder();
  EXPECT_TRUE(GetWindowLongPtrA(setup.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT client{};
  // Frames of different styles can differ in thickness, so a change of style has to be matched by
  // the outer size if the client area is to remain 456 by 94 design units. Both sides are measured
  // after the switch for that reason.
  GetClientRect(setup.Handle(), &client);
  EXPECT_EQ(client.right, setup.Px(456)) << "a tool border keeps the client area";
  EXPECT_EQ(client.bottom, setup.Px(94));
}

TEST_F(Forms, ControlsSitWhereTheDesignPutsThem) {
  struct Case {
    const char* form;
    const char* control;
    const char* windowClass;
  };
  // The rows cover native controls as well as the labels, which are windows of the program's own
  // class. RichEdit1 is expected to be a plain Edit control in spite of its name.
  const Case cases[] = {{"TForm1", "Button1", "Button"},      {"TForm1", "Label1", "OrvanelPainted"},
                        {"TForm1", "ProgressBar1", "msctls_progress32"},
                        {"TForm1", "StatusBar1", "msctls_statusbar32"},
                        {"TForm5", "Button1", "Button"},      {"TForm6", "Label7", "OrvanelPainted"},
                        {"TForm3", "ComboBox1", "ComboBox"},  {"TForm4", "ListBox1", "ListBox"},
                        {"TForm2", "RichEdit1", "Edit"},      {"TForm2", "CheckBox1", "Button"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + "." + c.control);
    FormWindow& form = Make(c.form);
    HWND control = form.Control(c.control);
    // The calls below need a real window, so a missing control ends the test here.
    ASSERT_NE(control, nullptr);
    char className[64] = {};
    GetClassNameA(control, className, sizeof className);
    // Window class names are not case-sensitive in Win32, hence the comparison that ignores case.
    EXPECT_STRCASEEQ(className, c.windowClass);
    const forms::ControlDesign& design = *form.Design().Find(c.control);
    const RECT rect = ClientRectIn(form, c.control);
    EXPECT_EQ(rect.left, form.Px(design.rect.x));
    EXPECT_EQ(rect.top, form.Px(design.rect.y));
    // Width and height are scaled by themselves. Taking the difference of two scaled edges instead
    // could be a pixel off through rounding.
    EXPECT_EQ(rect.right - rect.left, form.Px(design.rect.width));
    // A combo box sets the height of its closed field from its font, and the height given at
    // creation covers the dropped list too, so the design height is not compared for it.
    if (design.kind != forms::ControlKind::ComboBox) {
      EXPECT_EQ(rect.bottom - rect.top, form.Px(design.rect.height));
    }
    EXPECT_EQ(Visible(form, c.control), design.visible);
    EXPECT_EQ(Text(form, c.control), design.text);
  }
  FormWindow& upgrade = Make("TForm5");
  // Button1 is a child window of the panel and not of the form itself, yet Control on the form
  // still finds it by name.
  EXPECT_EQ(GetParent(upgrade.Control("Button1")), upgrade.Control("Panel1"));
  EXPECT_FALSE(Enabled(Make("TForm6"), "Button2"));
}

// The sign of a LOGFONT height has a meaning: negative asks for a character height, positive for a
// cell height. Scaling must change the size and keep the sign, so -40 becomes -60 at 144 dpi.
TEST_F(Forms, FontHeightsAreLogfontHeightsScaledByDpi) {
  struct Case {
    const char* form;
    const char* control;
    int height;
    const char* face;
    bool bold;
  };
  const Case cases[] = {{"TForm1", "Label1", -40, "Times New Roman", true},
                        {"TForm1", "Button1", -11, "Microsoft Sans Serif", false},
                        {"TForm6", "Label6", 25, "Tahoma", false},
                        {"TForm5", "Button1", -33, "Microsoft Sans Serif", true},
                        {"TForm4", "ListBox1", -11, "Courier New", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + "." + c.control);
    FormWindow& form = Make(c.form);
    // Asks the control itself which font it uses. A null answer would mean the system font, so the
    // design's font never reached the control.
    auto font = reinterpret_cast<HFONT>(SendMessageA(form.Control(c.control), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA logFont{};
    ASSERT_NE(GetObjectA(font, sizeof logFont, &logFont), 0);
    EXPECT_EQ(logFont.lfHeight, form.Px(c.height));
    EXPECT_STREQ(logFont.lfFaceName, c.face);
    // Weights run on a scale up to 1000; from FW_BOLD (700) upwards counts as bold here.
    EXPECT_EQ(logFont.lfWeight >= FW_BOLD, c.bold);
  }
}

// The face asked for is not always the face drawn: a system without it
// substitutes one, and the banner loses its serifs, the version list its columns.
TEST_F(Forms, TheDesignedFacesAreTheFacesDrawn) {
  struct Case {
    const char* form;
    const char* control;
    const char* face;
    BYTE family;
    bool fixedPitch;
  };
  const Case cases[] = {{"TForm1", "Label1", "Times New Roman", FF_ROMAN, false},
                        {"TForm4", "ListBox1", "Courier New", FF_MODERN, true}};
  HDC dc = GetDC(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + "." + c.control);
    FormWindow& form = Make(c.form);
    auto font = reinterpret_cast<HFONT>(SendMessageA(form.Control(c.control), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    // The LOGFONT only repeats what was asked for. The face and metrics really used can be read
    // once the font is selected into a device context, and the screen's serves for that.
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, face);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    SIZE narrow{}, wide{};
    GetTextExtentPoint32A(dc, "i", 1, &narrow);
    GetTextExtentPoint32A(dc, "W", 1, &wide);
    // Puts the former font back before the checks, so that the control's font is not still
    // selected here when the form goes away.
    SelectObject(dc, old);
    EXPECT_STREQ(face, c.face);
    // The high four bits of tmPitchAndFamily hold the family, the low ones the pitch flags, so the
    // mask keeps the family alone.
    EXPECT_EQ(metrics.tmPitchAndFamily & 0xF0, int{c.family}) << "drawn in " << face;
    // TMPF_FIXED_PITCH set means a variable pitch.
    EXPECT_EQ((metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixedPitch) << "drawn in " << face;
    // Checks the pitch again by real widths, independently of the flag: in a fixed-pitch face the
    // narrow 'i' and the wide 'W' advance equally.
    EXPECT_EQ(narrow.cx == wide.cx, c.fixedPitch) << "'i' " << narrow.cx << " px, 'W' " << wide.cx << " px";
  }
  ReleaseDC(nullptr, dc);
}

TEST_F(Forms, TabOrderIsTheDesignsOrder) {
  FormWindow& setup = Make("TForm3");
  HWND first = GetNextDlgTabItem(setup.Handle(), nullptr, FALSE);
  // SW_SHOWNA shows the window without activating it, so the test does not take the focus from
  // another window.
  ShowWindow(setup.Handle(), SW_SHOWNA);
  first = GetNextDlgTabItem(setup.Handle(), nullptr, FALSE);
  EXPECT_EQ(first, setup.Control("Button1"));
  // Each control found is the starting point of the next search, and FALSE means forwards:
  // Button1, then Button2, then ComboBox1.
  HWND second = GetNextDlgTabItem(setup.Handle(), first, FALSE);
  EXPECT_EQ(second, setup.Control("Button2"));
  EXPECT_EQ(GetNextDlgTabItem(setup.Handle(), second, FALSE), setup.Control("ComboBox1"));
  ShowWindow(setup.Handle(), SW_HIDE);
}

// Views are made from a form and a control's name. What they change is then read back from the
// form's ControlState or from the native control, so the test sees that the call got through the
// view.
TEST_F(Forms, ViewsChangeTextsLooksAndStates) {
  FormWindow& main = Make("TForm1");
  Win32Label label(main, "Label2");
  label.SetText(" CHK Error !! ");
  label.SetBackColour(clRed);
  label.SetTextColour(clWhite);
  label.SetFont(25, false, true);
  ControlState& state = *main.State("Label2");
  EXPECT_EQ(label.Text(), " CHK Error !! ");
  EXPECT_TRUE(state.look.opaque);
  EXPECT_EQ(state.look.backColour, clRed);
  LOGFONTA logFont{};
  GetObjectA(state.font, sizeof logFont, &logFont);
  // SetFont takes the height in design units, and the font it creates has the height scaled to the
  // window's DPI.
  EXPECT_EQ(logFont.lfHeight, main.Px(25));
  EXPECT_TRUE(logFont.lfItalic);
  // clBtnFace stands for a system colour, so it must be looked up in the current Windows colours
  // and not turned into a fixed RGB value.
  EXPECT_EQ(ToColorRef(clBtnFace), GetSysColor(COLOR_BTNFACE));

  Win32ProgressBar bar(main, "ProgressBar1");
  bar.SetMax(40);
  // Past the maximum on purpose: with a range up to 40, position 55 must end at 40.
  bar.SetPosition(55);
  EXPECT_EQ(SendMessageA(main.Control("ProgressBar1"), PBM_GETPOS, 0, 0), 40) << "clamped";
  // Windows keeps the state in the control; Wine does not, so it is read
  // back from there only where the control answers.
  const bool keepsState =
      SendMessageA(main.Control("ProgressBar1"), PBM_SETSTATE, PBST_PAUSED, 0) == PBST_NORMAL &&
      SendMessageA(main.Control("ProgressBar1"), PBM_GETSTATE, 0, 0) == PBST_PAUSED;
  bar.SetState(BarState::Error);
  // The view must report the state on both kinds of system, also where the control itself forgets
  // it.
  EXPECT_EQ(bar.State(), BarState::Error);
  if (keepsState) {
    EXPECT_EQ(SendMessageA(main.Control("ProgressBar1"), PBM_GETSTATE, 0, 0), PBST_ERROR);
  } else {
    EXPECT_EQ(SendMessageA(main.Control("ProgressBar1"), PBM_GETBARCOLOR, 0, 0), RGB(0xE0, 0, 0))
        << "without a kept state the bar shows the stop in red";
  }
  bar.SetState(BarState::Paused);
  EXPECT_EQ(bar.State(), BarState::Paused);

  Win32StatusBar status(main, "StatusBar1");
  EXPECT_EQ(SendMessageA(main.Control("StatusBar1"), SB_GETPARTS, 0, 0), 4);
  status.SetPanelText(3, "Loaded 10 bytes");
  // Four panels have the indexes 0 to 3. A write to index 7 must leave the text of panel 3 as it
  // was.
  status.SetPanelText(7, "past the last panel");
  EXPECT_EQ(Panel(main, 3), "Loaded 10 bytes");

  Win32MenuItem item(main, "S1");
  item.SetEnabled(false);
  // A menu item has no window of its own, so it is found in the menu by the command number that
  // the form gave its name.
  EXPECT_TRUE(GetMenuState(main.Menu(), main.MenuCommand("S1"), MF_BYCOMMAND) & MF_GRAYED);

  Win32Control picture(main, "Image1");
  picture.SetWidth(100);
  // SetWidth also counts in design units: 100 becomes 150 pixels at 144 dpi.
  EXPECT_EQ(ClientRectIn(main, "Image1").right - ClientRectIn(main, "Image1").left, main.Px(100));
  EXPECT_NE(main.State("Image1")->picture, nullptr) << "the picture comes from the resources";
}

// Two text boxes of different backgrounds: each paints with its own brush.
TEST_F(Forms, EachTextBoxKeepsItsOwnBackground) {
  const forms::FontDesign font{"MS Sans Serif", -11, false, false};
  // Fills ControlDesign by position, so the values must keep the order of its members. The boxes
  // differ in name, place and background and share everything else.
  const auto textBox = [&](const char* name, int y, std::uint32_t background) {
    return forms::ControlDesign{name, forms::ControlKind::TextBox, -1, {8, y, 100, 40}, "", font,
                                true, true, false, forms::HAlign::Left, forms::VAlign::Top, false,
                                nullptr, false, false, background, 0, {}, y};
  };
  const forms::ControlDesign controls[] = {textBox("Memo1", 8, RGB(0xFF, 0xFF, 0xC0)),
                                           textBox("Memo2", 56, RGB(0xC0, 0xE0, 0xFF)),
                                           textBox("Memo3", 104, forms::kNoColour)};
  // This design is not in the generated table, so the form is built directly and not through Make.
  // The controls and the design are declared before the form and so outlive it.
  const forms::FormDesign design{"TTwoMemos", "Two memos", 120, 150, false, 0, 0,
                                 forms::BorderStyle::Single, font, false, controls, 3, nullptr, 0};
  FormWindow form(design, nullptr);
  HDC dc = GetDC(form.Handle());
  const auto brushColour = [&](const char* name) -> COLORREF {
    // Sends the message that a read-only edit box sends its parent before painting; the reply is
    // the brush for the background. Brush handles say nothing about colour, so LOGBRUSH is read,
    // and CLR_INVALID marks a failure that matches none of the expected colours.
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
        form.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
        reinterpret_cast<LPARAM>(form.Control(name))));
    LOGBRUSH logBrush{};
    if (brush == nullptr || GetObjectA(brush, sizeof logBrush, &logBrush) == 0) return CLR_INVALID;
    return logBrush.lbColor;
  };
  EXPECT_EQ(brushColour("Memo1"), RGB(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(brushColour("Memo2"), RGB(0xC0, 0xE0, 0xFF));
  EXPECT_EQ(form.State("Memo3")->textBoxBrush, nullptr) << "no design colour, no brush";
  ReleaseDC(form.Handle(), dc);
}

TEST_F(Forms, ClicksAndDoubleClicksReachTheirHandlers) {
  FormWindow& main = Make("TForm1");
  int clicks = 0, menu = 0, doubleClicks = 0, closes = 0;
  main.OnClick("Button1", [&] { ++clicks; });
  main.OnClick("S1", [&] { ++menu; });
  main.OnDoubleClick("Label1", [&] { ++doubleClicks; });
  main.OnClose([&] { ++closes; });
  Click(main, "Button1");
  Click(main, "S1");
  // SendMessage returns after the window has handled the message, so the counters can be checked
  // without running a message loop.
  SendMessageA(main.Control("Label1"), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  SendMessageA(main.Handle(), WM_COMMAND, IDOK, 0);  // Enter: no default button
  SendMessageA(main.Handle(), WM_CLOSE, 0, 0);
  // Still one after the IDOK command above: Enter must not count as a press of Button1.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(IsWindowVisible(main.Handle()));
  EXPECT_TRUE(IsWindow(main.Handle())) << "closing hides; the form lives on";
}

}  // namespace
}  // namespace orvanel::win32::test
