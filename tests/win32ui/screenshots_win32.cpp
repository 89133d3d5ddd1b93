// Pictures of every window and dialog of the Win32 front end, the same list
// scripts/screenshots makes of the Qt one: each variant idle, mid-run, after
// success and after failure, then the three dialogs. Writes BMPs into the
// folder given; scripts/screenshots-windows turns them into PNGs.
//   ORVANEL_DEVICE_COM / ORVANEL_REFUSING_COM_<SHOT>: the simulated devices; a
//   device refuses only once, so each shot set needs a refusing one of its own
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "support/picture_check.h"
#include "win32ui_support.h"

namespace orvanel::win32::test {
namespace {

// Where Save writes; main replaces it with the first argument, so without one the pictures land in
// the current directory.
std::string folder = ".";
// Counted instead of ending the run, so that one bad picture does not cost the others; main turns
// any count above zero into exit code 1.
int failures = 0;

// Drains the queue 20 times with 10 ms between, so at least 200 ms pass and paints or messages
// that arrive late are handled too. It dispatches timer messages as well, which matters to
// ShootMidRun.
void Settle() {
  MSG message;
  for (int i = 0; i < 20; ++i) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  }
}

// The labels that hold text, where the picture shows them.
std::vector<testing::TextBox> TextBoxes(const FormWindow& form, const RECT& window) {
  // The boxes are relative to the window's top left corner, frame included, because that corner is
  // pixel 0,0 of the picture. Hidden labels and those with nothing but spaces are left out, as
  // they have no text to look for.
  std::vector<testing::TextBox> boxes;
  const forms::FormDesign& design = form.Design();
  for (int i = 0; i < design.controlCount; ++i) {
    if (design.controls[i].kind != forms::ControlKind::Label) continue;
    HWND label = form.Control(design.controls[i].name);
    if (label == nullptr || !IsWindowVisible(label) || WindowText(label).find_first_not_of(' ') == std::string::npos) {
      continue;
    }
    RECT r{};
    GetWindowRect(label, &r);
    boxes.push_back({design.controls[i].name,
                     {r.left - window.left, r.top - window.top, r.right - r.left, r.bottom - r.top}});
  }
  return boxes;
}

// Empty when the picture shows the form as designed (see PictureFault).
std::string Fault(HWND window, const RECT& rect, const std::uint8_t* bits, DWORD stride) {
  const FormWindow* form = FormOf(window);
  // A window that belongs to no FormWindow has no design to compare with and passes unchecked.
  if (form == nullptr) return std::string();
  RECT client{};
  // A client rectangle starts at 0,0, so its right and bottom are the width and height; its place
  // on the screen has to come from ClientToScreen.
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const int height = rect.bottom - rect.top;
  auto pixel = [&](int x, int y) {
    // The rows are stored bottom first: in a picture 100 high, y 0 is row 99 in memory. Each pixel
    // is blue, green, red, and is returned as 0xRRGGBB.
    const std::uint8_t* p = bits + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  };
  const testing::PictureRect area{origin.x - rect.left, origin.y - rect.top, client.right, client.bottom};
  const forms::FormDesign& design = form->Design();
  return testing::PictureFault(area, form->Px(design.clientWidth), form->Px(design.clientHeight),
                               TextBoxes(*form, rect), pixel);
}

// The window as drawn now, frame and menu included, into a 24-bit BMP.
void Save(HWND window, const std::string& name) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) {
    std::printf("screenshot %s: the window has no size (%dx%d)\n", name.c_str(), width, height);
    ++failures;
    return;
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  // A positive height makes the bitmap bottom-up, the row order a BMP file has, so Save can write
  // the bits as they are and Fault has to flip y.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // What the screen shows: Wine's PrintWindow draws neither the frame nor
  // the child windows.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Raising the window may uncover parts that still have to be painted; they must be on the screen
  // before BitBlt copies from it.
  Settle();
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // GDI may batch its drawing calls; the copy must be complete before the bits are read through
  // the pointer.
  GdiFlush();
  // Rows are padded to a multiple of four bytes: 101 pixels take 303 bytes and a stride of 304.
  const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) & ~3u);
  const DWORD size = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size),
                        0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  // A fault counts as a failure, but the picture is still written, so the fault can be looked at.
  const std::string fault = Fault(window, rect, static_cast<const std::uint8_t*>(bits), stride);
  if (!fault.empty()) {
    std::printf("screenshot %s: %s\n", name.c_str(), fault.c_str());
    ++failures;
  }
  const std::string path = folder + "\\" + name + ".bmp";
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    std::fwrite(bits, 1, size, out);
    std::fclose(out);
    std::printf("screenshot %s (%dx%d)\n", name.c_str(), width, height);
  } else {
    ++failures;
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// Turns a port name into the zero-based index that SelectedPort takes: "COM5" gives 4. An unset
// variable, another kind of name or "COM" without a number gives -1.
int PortFromEnv(const std::string& variable) {
  const char* value = std::getenv(variable.c_str());
  return value && std::strncmp(value, "COM", 3) == 0 ? std::atoi(value + 3) - 1 : -1;
}

// What one run shares with the timer callback: the window and file name to use, and whether the
// picture has been made.
struct Shot {
  FormWindow* form = nullptr;
  std::string name;
  bool taken = false;
  bool stopWhenDone = false;  // multi-image START keeps looking: stop after the first success
};
// A timer callback gets no argument of its own, so RunAndShoot leaves the current shot here. It
// must be set before the timer starts.
Shot* pending = nullptr;

// Runs inside the click that started the update, whenever that run dispatches messages, and looks
// every 5 ms or so whether the moment for the picture has come.
void CALLBACK ShootMidRun(HWND, UINT, UINT_PTR, DWORD) {
  Shot& shot = *pending;
  if (shot.taken) return;
  if (shot.stopWhenDone) {
    if (Panel(*shot.form, 1) != "Program OK") return;
    // Set before Save, whose Settle dispatches this same timer again; otherwise the callback would
    // start a second picture inside the first.
    shot.taken = true;
    Save(shot.form->Handle(), shot.name);
    // Only after the picture, which has to show the success and not the stopped state.
    Click(*shot.form, "Button2");
    return;
  }
  // Half of the image written: the bar shows a run under way. The search's
  // bar counts its 100 tries; the programming's counts the image's bytes.
  HWND bar = shot.form->Control("ProgressBar1");
  const auto position = SendMessageA(bar, PBM_GETPOS, 0, 0);
  const auto high = SendMessageA(bar, PBM_GETRANGE, FALSE, 0);
  // With a range of 20000 the picture is taken from position 10000 on; a range of 100 or less is
  // still the search.
  if (high <= 100 || position * 2 < high) return;
  shot.taken = true;
  Save(shot.form->Handle(), shot.name);
}

// The click is sent, not posted, so it returns when the handler is done, and the timer has to be
// running before it. In multi-image mode it is the callback's Button2 click that ends the run.
void RunAndShoot(FormWindow& front, Shot& shot) {
  pending = &shot;
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, ShootMidRun);
  Click(front, "Button1");
  KillTimer(nullptr, timer);
  pending = nullptr;
}

// Makes one variant's pictures on a rig of its own. Without both devices only the idle picture is
// made and a failure is counted.
void ShootVariant(const char* identity, const char* shotSet, const std::string& prefix) {
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor(identity, settings));
  FormWindow& front = *rig.Front().Front();
  Flow& flow = rig.GetFlow();
  ShowWindow(front.Handle(), SW_SHOW);
  Settle();
  Save(front.Handle(), prefix + "-idle");
  const int good = PortFromEnv("ORVANEL_DEVICE_COM");
  const int refusing = PortFromEnv(std::string("ORVANEL_REFUSING_COM_") + shotSet);
  if (good < 0 || refusing < 0) {
    std::printf("no simulated devices for %s\n", prefix.c_str());
    ++failures;
    return;
  }
  for (bool failing : {false, true}) {
    flow.protocol.SelectedPort = static_cast<std::int16_t>(failing ? refusing : good);
    // In multi-image mode the picture taken during the run is already the success picture, hence
    // its name.
    Shot shot{&front, prefix + (flow.images.MultiImageMode ? "-success" : "-running")};
    shot.taken = failing;  // one mid-run picture is enough
    shot.stopWhenDone = flow.images.MultiImageMode != 0 && !failing;
    RunAndShoot(front, shot);
    Settle();
    // Skipped only when the callback has already saved the success picture under this name. If it
    // never did, the final state is saved here instead.
    if (!shot.stopWhenDone || !shot.taken) Save(front.Handle(), prefix + (failing ? "-failure" : "-success"));
  }
  ShowWindow(front.Handle(), SW_HIDE);
}

void ShootDialogs() {
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor(kUpdaterIdentity, settings,
                        {{true, "COM1", "Communications Port (COM1)"},
                         {true, "COM4", "USB Serial Port (COM4)"},
                         {true, "COM7", "Standard Serial over Bluetooth link (COM7)"}}));
  // Index 3 is COM4, the second device in the list above.
  rig.GetFlow().protocol.SelectedPort = 3;
  FormWindow& setup = rig.Form("TForm3");
  setup.Show();
  Settle();
  Save(setup.Handle(), "dialog-port-setup");
  ShowWindow(setup.Handle(), SW_HIDE);
  FormWindow& versions = rig.Form("TForm4");
  SetWindowTextA(versions.Handle(), "version list");
  versions.Show();
  Settle();
  Save(versions.Handle(), "dialog-version-list");
  ShowWindow(versions.Handle(), SW_HIDE);
  FormWindow& agreement = rig.Form("TForm2");
  agreement.Show();
  Settle();
  Save(agreement.Handle(), "dialog-agreement");
  ShowWindow(agreement.Handle(), SW_HIDE);
}

}  // namespace
}  // namespace orvanel::win32::test

int main(int argc, char** argv) {
  using namespace orvanel::win32::test;
  if (argc > 1) folder = argv[1];
  // Fails harmlessly when the folder exists; it creates just the last level, so the parent must be
  // there.
  CreateDirectoryA(folder.c_str(), nullptr);
  ShootVariant(kUpdaterIdentity, "UPDATER", "updater");
  ShootVariant(kUpgradeIdentity, "UPGRADE", "upgrade");
  ShootVariant("DRU QIV 02.01.00", "UPGRADE_MULTI", "upgrade-multi");
  ShootVariant(kLoaderIdentity, "LOADER", "loader");
  ShootVariant("XOBEK 03.00.00", "LOADER_PICTURE", "loader-picture");
  ShootDialogs();
  return failures == 0 ? 0 : 1;
}
