// What makes the Win32 windows behave as native ones beyond the flow: the
// focus on opening and on activation, OnShow once per appearance, task-modal
// boxes, the error caption, the taskbar text, and the form's own DPI for
// pictures, insets and a move to a monitor of another DPI.
#include <winsock2.h>
// after winsock2.h, before the flow: no MessageBox macro
#include "win32ui/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "front/loader_window_flow.h"
#include "win32ui/picture_scale.h"
#include "win32ui_support.h"

namespace orvanel::win32::test {
namespace {

// Opens real windows and checks what the user's system does with them: focus, activation, owners,
// message boxes, and a change of DPI. The first tests go through a rig or a front, pump messages
// so that queued activation work is done, and then ask Windows for the focus, the owner or the
// place. The NativeForms tests build single forms without a flow, send them the DPI message, and
// measure what the controls paint into a memory bitmap. Shown windows are hidden again before a
// test ends. The last test needs no window and checks the resampling of pixels.
const std::vector<PortDevice> kPorts = {{true, "COM1", "Communications Port (COM1)"},
                                        {true, "COM4", "USB Serial Port (COM4)"},
                                        {true, "COM7", "Bluetooth link (COM7)"}};

// A plain top-level window of this thread to take the activation away.
class OtherWindow {
 public:
  OtherWindow()
      : hwnd_(CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr)) {}
  // Destroying the active window makes the system activate another one, so this too can move the
  // focus.
  ~OtherWindow() { DestroyWindow(hwnd_); }
  // A copy would destroy the same window twice.
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  HWND Handle() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// The system may refuse a change of foreground window, while SetActiveWindow works within the
// thread. Pumping afterwards lets any messages queued by the change arrive before the caller looks
// at the focus.
void Activate(HWND window) {
  SetForegroundWindow(window);
  SetActiveWindow(window);
  PumpMessages();
}

TEST(NativeWindows, FrontWindowOpensFocusedOnItsFirstTabStopAndGetsItBack) {
  struct Case {
    const char* identity;
    const char* front;
    const char* button;  // the first tab stop: START, "Update FW", "&Update"
  };
  const Case cases[] = {{kUpdaterIdentity, "TForm1", "Button1"},
                        {kUpgradeIdentity, "TForm5", "Button1"},
                        {kLoaderIdentity, "TForm6", "Button1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identity);
    std::map<std::string, std::string> settings;
    FrontRig rig(SetupFor(c.identity, settings));
    FormWindow& front = rig.Form(c.front);
    front.Show();
    PumpMessages();
    EXPECT_EQ(GetFocus(), front.Control(c.button));
    {
      OtherWindow other;
      Activate(other.Handle());
      // Shows that the focus really left; without this the check after the return would pass even
      // if nothing had happened.
      EXPECT_NE(GetFocus(), front.Control(c.button));
      Activate(front.Handle());
    }
    // Checked after the inner block, so the other window is already gone and its destruction has
    // not disturbed the focus.
    EXPECT_EQ(GetFocus(), front.Control(c.button));
    ShowWindow(front.Handle(), SW_HIDE);
  }
}

TEST(NativeWindows, ActivationGivesTheFocusBackToTheControlThatHadIt) {
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor(kLoaderIdentity, settings, kPorts));
  FormWindow& setup = rig.Form("TForm3");
  setup.Show();
  PumpMessages();
  EXPECT_EQ(GetFocus(), setup.Control("Button1")) << "\"&Ok\" first";
  // Moves the focus off the first tab stop, so that a form which just starts over at Button1 on
  // activation is caught.
  SetFocus(setup.Control("ComboBox1"));
  {
    OtherWindow other;
    Activate(other.Handle());
    Activate(setup.Handle());
  }
  EXPECT_EQ(GetFocus(), setup.Control("ComboBox1"));
  ShowWindow(setup.Handle(), SW_HIDE);
}

TEST(NativeWindows, ChangePortAgainKeepsTheChoiceInTheOpenDialog) {
  std::map<std::string, std::string> settings{{"Software\\Fenwold\\Loader\\com", "3"}};
  FrontRig rig(SetupFor(kLoaderIdentity, settings, kPorts));
  FormWindow& loader = rig.Form("TForm6");
  FormWindow& setup = rig.Form("TForm3");
  HWND combo = setup.Control("ComboBox1");
  Click(loader, "ChangePort1");
  ASSERT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  SendMessageA(combo, CB_SETCURSEL, 2, 0);
  // The dialog is still open, so this click must not fill the list anew from index 3 and put the
  // selection back on item 1, losing the user's choice of item 2.
  Click(loader, "ChangePort1");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  // Hidden without Ok, so the choice of item 2 was never taken and the port is still COM4.
  ShowWindow(setup.Handle(), SW_HIDE);
  Click(loader, "ChangePort1");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << "shown anew, it starts from the port";
  ShowWindow(setup.Handle(), SW_HIDE);
}

// What a timer saw while a message box was up.
struct BoxWatch {
  // Filled by the test before the box opens; the timer adds one entry to enabled for each of
  // these, in the same order.
  std::vector<HWND> forms;
  bool sawBox = false;
  std::vector<bool> enabled;
};
// A timer callback gets no pointer of the caller's, so the watch is passed through this variable.
// It points to a local of the test and is set only around the call that shows the box.
BoxWatch* watch = nullptr;

// Called for each top-level window of the thread. Returning TRUE goes on to the next window and
// FALSE ends the search, with the handle left in the variable that found points to.
BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  // "#32770" is the system's class for dialogs, which message boxes use too.
  if (std::strcmp(className, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Runs from the message loop of the box itself, because the test is blocked until the box closes.
// It notes which forms are enabled and then presses OK, which lets the test go on.
void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  // The box may not be up yet; the timer is left running and looks again at its next tick.
  if (box == nullptr) return;
  // Stopped before anything is recorded, so the forms are noted once and the vector keeps one
  // entry for each.
  KillTimer(nullptr, timer);
  watch->sawBox = true;
  for (HWND form : watch->forms) watch->enabled.push_back(IsWindowEnabled(form) != FALSE);
  // Posted and not sent, so the callback returns before the box starts to close.
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST(NativeWindows, BoxesDisableEveryFormOfTheThread) {
  Win32Host host;  // real boxes
  std::map<std::string, std::string> settings;
  Win32Front front(SetupFor(kLoaderIdentity, settings, kPorts), host);
  FormWindow& loader = *front.Form("TForm6");
  loader.Show();
  Click(loader, "ChangePort1");
  ASSERT_TRUE(IsWindowVisible(front.Form("TForm3")->Handle()));
  BoxWatch seen;
  // Both shown and hidden forms are listed. TForm5 is left out because the Loader build does not
  // create it.
  for (const char* name : {"TForm6", "TForm1", "TForm2", "TForm3", "TForm4"}) {
    seen.forms.push_back(front.Form(name)->Handle());
  }
  watch = &seen;
  // With no window the system picks the timer's number and passes it to the callback, which is how
  // the callback can stop it.
  SetTimer(nullptr, 0, 20, LookAtTheBox);
  // Does not return until the timer has closed the box.
  host.MessageBox("Unable to open the serial port", "Error", BoxStyle::Plain);
  watch = nullptr;
  // If the box was never seen, the list of states is empty and the comparison below would say
  // nothing useful.
  ASSERT_TRUE(seen.sawBox);
  EXPECT_EQ(seen.enabled, std::vector<bool>(seen.forms.size(), false));
  // A form left disabled would take no more input, so each one must be enabled again.
  for (HWND form : seen.forms) EXPECT_TRUE(IsWindowEnabled(form)) << "enabled again after the box";
  ShowWindow(front.Form("TForm3")->Handle(), SW_HIDE);
  ShowWindow(loader.Handle(), SW_HIDE);
}

// The notifier's port is taken before any window set a title.
TEST(NativeWindows, ErrorsBeforeATitleCarryTheProgramsName) {
  std::vector<Box> boxes;
  Win32Host host([&](const std::string& t, const std::string& c, BoxStyle s) {
    boxes.push_back({t, c, s});
  });
  // No title has been set yet, so the caption falls back to the name of the test program; the same
  // error after SetApplicationTitle carries the identity.
  host.ShowError("Could not bind socket.");
  host.SetApplicationTitle(kUpdaterIdentity);
  host.ShowError("Could not bind socket.");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "win32ui_tests");
  EXPECT_EQ(boxes[1].caption, kUpdaterIdentity);
}

// The taskbar button is the hidden owner window's, titled with the identity;
// the forms keep their designed captions and have no button of their own.
TEST(NativeWindows, TheTaskbarButtonIsTheOwnerWindowTitledWithTheIdentity) {
  struct Case {
    const char* identity;
    const char* front;
    const char* captionStart;
  };
  const Case cases[] = {{kUpdaterIdentity, "TForm1", "Updater 2.7 - "},
                        {kUpgradeIdentity, "TForm5", "Upgrade 1.1 -   "},
                        {kLoaderIdentity, "TForm6", "Loader 1.0 -   "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identity);
    std::map<std::string, std::string> settings;
    FrontRig rig(SetupFor(c.identity, settings));
    HWND owner = rig.Front().ApplicationHandle();
    FormWindow& front = rig.Form(c.front);
    // The chain runs from the hidden owner to the front window and from there to the dialogs.
    // Windows gives an owned window no taskbar button unless it has WS_EX_APPWINDOW, and keeps it
    // above its owner.
    EXPECT_EQ(GetWindow(front.Handle(), GW_OWNER), owner);
    EXPECT_EQ(GetWindow(rig.Form("TForm1").Handle(), GW_OWNER), owner);
    EXPECT_EQ(GetWindow(rig.Form("TForm3").Handle(), GW_OWNER), front.Handle());
    // The hidden window has no owner itself, so it is the one that can have the button.
    EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);
    EXPECT_EQ(WindowText(owner), c.identity);
    const std::string caption = WindowText(front.Handle());
    EXPECT_EQ(caption.substr(0, std::strlen(c.captionStart)), c.captionStart);
    // The identity must not be repeated at the end of the caption.
    EXPECT_EQ(caption.find(std::string(" - ") + c.identity + " - " + c.identity), std::string::npos);
    EXPECT_EQ(GetWindowLongPtrA(front.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0)
        << "a form would get a second button";
    RECT rect{};
    GetWindowRect(owner, &rect);
    EXPECT_EQ(rect.right - rect.left, 0) << "the owner is never seen";
    EXPECT_FALSE(IsWindowVisible(owner)) << "no button before the front window shows";
  }
}

// Dialogs without a designed place open centred on the window that owns
// them, not at the screen's corner; the Loader's port dialog goes where the
// Loader puts it.
TEST(NativeWindows, DialogsOpenCentredOnTheirOwnerUnlessPlaced) {
  // Halving whole pixels can round the two centres differently, which is why the checks below
  // allow a difference of 1.
  auto centre = [](HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor(kUpdaterIdentity, settings, kPorts));
  FormWindow& main = rig.Form("TForm1");
  // Shown before the dialogs, so that they have a visible window to be centred on.
  main.Show();
  for (const char* dialog : {"TForm3", "TForm4"}) {
    SCOPED_TRACE(dialog);
    FormWindow& form = rig.Form(dialog);
    form.Show();
    PumpMessages();
    EXPECT_NEAR(centre(form.Handle()).x, centre(main.Handle()).x, 1);
    EXPECT_NEAR(centre(form.Handle()).y, centre(main.Handle()).y, 1);
    ShowWindow(form.Handle(), SW_HIDE);
  }
  ShowWindow(main.Handle(), SW_HIDE);

  FrontRig loader(SetupFor(kLoaderIdentity, settings, kPorts));
  // Calls the flow's handler directly instead of clicking the menu item; the dialog must still
  // take the Loader's top left corner and not its centre.
  loader.GetFlow().Form6->ChangePort1Click();
  RECT dialog{};
  RECT front{};
  GetWindowRect(loader.Form("TForm3").Handle(), &dialog);
  GetWindowRect(loader.Form("TForm6").Handle(), &front);
  EXPECT_EQ(dialog.left, front.left);
  EXPECT_EQ(dialog.top, front.top);
  ShowWindow(loader.Form("TForm3").Handle(), SW_HIDE);
}

TEST(NativeWindows, FocusingAControlOfAHiddenWindowWaitsForItsShow) {
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor(kUpdaterIdentity, settings));
  FormWindow& main = rig.Form("TForm1");
  FormWindow& agreement = rig.Form("TForm2");
  main.Show();
  PumpMessages();
  Win32TextBox text(agreement, "RichEdit1");
  // The window is hidden, so the request can only be remembered. Acting on it now would take the
  // activation from the main window and give it to one nobody can see.
  text.SetFocus();
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), main.Handle());
  EXPECT_FALSE(IsWindowVisible(agreement.Handle()));
  agreement.Show();
  PumpMessages();
  // The remembered control wins over the first tab stop when the window is shown.
  EXPECT_EQ(GetFocus(), agreement.Control("RichEdit1"));
  ShowWindow(agreement.Handle(), SW_HIDE);
  ShowWindow(main.Handle(), SW_HIDE);
}

// A 32-bit memory picture of what a control paints.
class Canvas {
 public:
  // Makes a bitmap as large as the control's client area and has the control paint into it, which
  // works for hidden windows too.
  explicit Canvas(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    width_ = client.right;
    height_ = client.bottom;
    BITMAPINFO info{};
    // The negative height puts the top row first in memory, so pixel x, y is at y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    // The bitmap that was there before is kept, because it must be put back before ours can be
    // deleted.
    old_ = SelectObject(dc_, bitmap_);
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
    // GDI may hold drawing back in a batch; without the flush the pixels could be read before they
    // are written.
    GdiFlush();
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would delete the same device context and bitmap twice.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // A pixel holds red in bits 16 to 23 and a COLORREF holds it in the low byte, so the channels
  // are taken apart and put together again: 0x00FF0000 comes back as RGB(255, 0, 0).
  COLORREF At(int x, int y) const {
    const std::uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Columns holding anything but the background.
  int DrawnWidth(COLORREF background) const {
    // The bounds start crossed, so a control that painted nothing gives right < left and a width
    // of 0. Pixels in columns 3 to 10 give 10 - 3 + 1 = 8.
    int left = width_, right = -1;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (At(x, y) == background) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    return right < left ? 0 : right - left + 1;
  }
  // Where a group box's title breaks its top edge.
  int TitleInset(COLORREF background) const {
    // Goes down the first column to the row of the top edge, then right along that row to the
    // first background pixel, where the title's gap begins. Without an edge the result is 0, and
    // with an unbroken edge it is the full width.
    int top = 0;
    while (top < height_ && At(0, top) == background) ++top;
    if (top == height_) return 0;
    // Column 0 is already known to be part of the edge.
    int x = 1;
    while (x < width_ && At(x, top) != background) ++x;
    return x;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  // Points into the memory of bitmap_ and is valid only as long as that bitmap exists.
  std::uint32_t* bits_ = nullptr;
};

// What Windows sends when the window moves to a monitor of another DPI.
void MoveToDpi(FormWindow& form, int dpi) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(form.Handle(), GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(form.Handle(), GWL_EXSTYLE));
  // The message carries an outer rectangle, so the frame, the caption and any menu at the new DPI
  // are added to the scaled client size.
  const SIZE outer = OuterSize(Scale(form.Design().clientWidth, dpi), Scale(form.Design().clientHeight, dpi),
                               style, exStyle, form.Menu() != nullptr, dpi);
  RECT now{};
  GetWindowRect(form.Handle(), &now);
  // The top left corner stays where it is; only the size changes.
  RECT suggested{now.left, now.top, now.left + outer.cx, now.top + outer.cy};
  // Both halves of the first parameter hold the DPI, for x and for y. The message is sent and not
  // posted, so the local rectangle is still there while the form uses it, and the form has
  // finished on return.
  SendMessageA(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// Gives 144 for a form at 96 and 96 for any other, so the result always differs from the present
// DPI.
int OtherDpi(const FormWindow& form) { return form.Dpi() == 96 ? 144 : 96; }

class NativeForms : public ::testing::Test {
 protected:
  FormWindow& Make(const char* name) {
    forms_.push_back(std::make_unique<FormWindow>(*forms::FindForm(name), nullptr));
    return *forms_.back();
  }
  // Destroys the windows when the test ends; references from Make stay valid until then.
  std::vector<std::unique_ptr<FormWindow>> forms_;
};

TEST_F(NativeForms, ShowHandlerRunsOnlyWhenTheWindowAppears) {
  FormWindow& setup = Make("TForm3");
  int shows = 0;
  setup.OnShow([&] { ++shows; });
  setup.Show();
  // The window is already visible, so this call must not run the handler a second time.
  setup.Show();
  EXPECT_EQ(shows, 1);
  ShowWindow(setup.Handle(), SW_HIDE);
  setup.Show();
  EXPECT_EQ(shows, 2);
  ShowWindow(setup.Handle(), SW_HIDE);
}

// The system's DPI stays; only the form's monitor changes.
TEST_F(NativeForms, PicturesAndInsetsFollowTheFormsDpi) {
  FormWindow& main = Make("TForm1");
  FormWindow& agreement = Make("TForm2");
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const int from = main.Dpi();
  const int to = OtherDpi(main);
  const int before = Canvas(main.Control("Image2")).DrawnWidth(face);
  // A picture that painted nothing would be 0 wide before and after, and the comparison would pass
  // for the wrong reason.
  ASSERT_GT(before, 0);
  MoveToDpi(main, to);
  MoveToDpi(agreement, to);
  // The box needs a title, since the gap in its top edge is what gets measured.
  SetWindowTextA(agreement.Control("GroupBox1"), "Updater 2.7");
  const int after = Canvas(main.Control("Image2")).DrawnWidth(face);
  // A picture 100 pixels wide at 96 dpi should be about 150 at 144; two pixels are allowed for
  // rounding and softened edges.
  EXPECT_NEAR(after, MulDiv(before, to, from), 2);
  // The inset is 8 design units, so 12 pixels at 144 dpi.
  EXPECT_EQ(Canvas(agreement.Control("GroupBox1")).TitleInset(face), Scale(8, to));
}

TEST_F(NativeForms, MovingToAMonitorOfAnotherDpiScalesAndLeaksNothing) {
  FormWindow& main = Make("TForm1");
  FormWindow& loader = Make("TForm6");
  const int home = main.Dpi();
  const int away = OtherDpi(main);
  const DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // Goes away and back, so each form changes in both directions and ends at the DPI it started
  // with.
  for (int dpi : {away, home}) {
    SCOPED_TRACE(dpi);
    for (FormWindow* form : {&main, &loader}) {
      // Collects the fonts and scaled pictures in use before the move, so that they can be looked
      // up by handle afterwards.
      std::vector<HGDIOBJ> old;
      for (const char* name : {"Label1", "Image1", "Button1"}) {
        old.push_back(form->State(name)->font);
        Canvas paint(form->Control(name));  // makes the picture at this size
        // Controls without a picture have no scaled one to collect.
        if (form->State(name)->scaledPicture) old.push_back(form->State(name)->scaledPicture);
      }
      MoveToDpi(*form, dpi);
      // Paints once more, so that the picture is made at the new size as well.
      Canvas paint(form->Control("Image1"));
      EXPECT_EQ(form->Dpi(), dpi);
      const RECT button = ClientRectIn(*form, "Button1");
      // The expected value is scaled from the design each time, so rounding that built up over the
      // two moves would show here.
      EXPECT_EQ(button.left, Scale(form->Design().Find("Button1")->rect.x, dpi));
      EXPECT_EQ(button.right - button.left, Scale(form->Design().Find("Button1")->rect.width, dpi));
      LOGFONTA logFont{};
      GetObjectA(form->State("Label1")->font, sizeof logFont, &logFont);
      EXPECT_EQ(logFont.lfHeight, Scale(form->Design().Find("Label1")->font.height, dpi));
      // GetObjectType gives 0 for a handle that no longer names an object.
      for (HGDIOBJ object : old) EXPECT_EQ(GetObjectType(object), 0u) << "replaced objects are deleted";
    }
  }
  // Windows counts the process's GDI objects; Wine reports none.
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objectsBefore);
}

TEST(PictureScale, ResamplesSmoothlyBothWays) {
  const std::uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu;
  Pixels edge{2, 1, {black, white}};
  const Pixels wide = Resample(edge, 8, 1);
  ASSERT_EQ(wide.bgra.size(), 8u);
  // The ends must stay pure black and white; only the pixels between them may be mixed.
  EXPECT_EQ(wide.bgra.front(), black);
  EXPECT_EQ(wide.bgra.back(), white);
  int greys = 0;
  // Counts the pixels that are neither end colour; at least 2 of the 8 must be.
  for (std::uint32_t p : wide.bgra) greys += (p != black && p != white) ? 1 : 0;
  EXPECT_GE(greys, 2) << "an edge becomes a ramp, not a step";

  // Half of the pixels are 0 and half are 255, so the average is 127.5. Picking a single source
  // pixel would give 0 or 255 and fail.
  Pixels stripes{4, 2, {black, white, black, white, black, white, black, white}};
  const Pixels narrow = Resample(stripes, 1, 1);
  EXPECT_NEAR(static_cast<int>(narrow.bgra[0] & 0xFF), 128, 2) << "shrinking averages";
  // The sources are all opaque, so averaging must leave the alpha at 0xFF.
  EXPECT_EQ(narrow.bgra[0] >> 24, 0xFFu);

  // Going from 3 by 3 to 5 by 4 scales the two directions by different, uneven factors.
  Pixels clear{3, 3, std::vector<std::uint32_t>(9, 0)};
  for (std::uint32_t p : Resample(clear, 5, 4).bgra) EXPECT_EQ(p, 0u) << "transparent stays transparent";
}

}  // namespace
}  // namespace orvanel::win32::test
