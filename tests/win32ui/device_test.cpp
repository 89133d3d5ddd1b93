// Whole runs from the Win32 windows (success, Stop mid-run with a second
// start ignored, a checksum error, closing mid-run, each leaving its service
// record line in the file the registry names) against the simulated
// device, which scripts/windows-tests starts on ptys that Wine maps as COM ports:
//   ORVANEL_DEVICE_COM            a device that programs well
//   ORVANEL_REFUSING_COM_<VARIANT> a device that refuses one frame five times
//   ORVANEL_KEYS_REFUSING_COM_<VARIANT> another such device, for the keyboard runs
// The port is read from and written back to the variant's registry key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "shell/settings_store.h"
#include "support/file_text.h"
#include "win32ui_support.h"

namespace orvanel::win32::test {
namespace {

// "COM10" -> 9; -1 when the variable is missing.
int PortIndexFromEnv(const std::string& variable) {
  const char* value = std::getenv(variable.c_str());
  if (value == nullptr || std::strncmp(value, "COM", 3) != 0) return -1;
  return std::atoi(value + 3) - 1;
}

struct VariantCase {
  const char* name;
  const char* identity;
  int variantIndex;
  const char* front;
  const char* outcomeLabel;  // nullptr: the status bar's panel 1
  const char* success;
  int notePanel;     // where a record that failed is reported
  WORD portMenuKey;  // with Alt, opens the port dialog; 0: the menu item has no letter
};

const VariantCase kVariants[] = {
    {"UPDATER", kUpdaterIdentity, 0, "TForm1", "Label2", " Program Ok ", 3, 'C'},
    {"LOADER", kLoaderIdentity, 2, "TForm6", "Label1", "Successfully updated", 1, 'C'},
    {"UPGRADE", kUpgradeIdentity, 1, "TForm5", nullptr, "Program OK", 2, 0},
};

// What the timer does from inside a run: press the stop button once the
// programming is under way, then try to start a second run.
struct StopPlan {
  FormWindow* form = nullptr;
  bool closeInstead = false;  // the close box instead of the stop button
  bool pressed = false;
  bool startShownAtOnce = false;
  int ticks = 0;
  int highest = 0;
};
StopPlan* activePlan = nullptr;  // the timer procedure takes no context

void CALLBACK StopWhenProgramming(HWND, UINT, UINT_PTR, DWORD) {
  StopPlan& plan = *activePlan;
  if (plan.pressed) return;
  ++plan.ticks;
  const int position = static_cast<int>(SendMessageA(plan.form->Control("ProgressBar1"), PBM_GETPOS, 0, 0));
  if (position > plan.highest) plan.highest = position;
  if (position < 3) return;
  plan.pressed = true;
  if (plan.closeInstead) {
    SendMessageA(plan.form->Handle(), WM_CLOSE, 0, 0);
    return;
  }
  Click(*plan.form, "Button2");
  plan.startShownAtOnce = Visible(*plan.form, "Button1") && Enabled(*plan.form, "Button1");
  Click(*plan.form, "Button1");  // the run has not returned: must be ignored
}

class DeviceRun : public ::testing::TestWithParam<VariantCase> {
 protected:
  void SetUp() override {
    good_ = PortIndexFromEnv("ORVANEL_DEVICE_COM");
    refusing_ = PortIndexFromEnv(std::string("ORVANEL_REFUSING_COM_") + GetParam().name);
    if (good_ < 0 || refusing_ < 0) GTEST_SKIP() << "no simulated devices (scripts/windows-tests)";
    saved_ = ReadSetting(kPortSettingName, GetParam().variantIndex);
    // The station's service record, named where an administrator names it.
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    log_ = std::string(folder) + "orvanel-record-" + GetParam().name + ".log";
    DeleteFileA(log_.c_str());
    WriteSetting("log", log_, GetParam().variantIndex);
  }
  // A record line a press so far, with the window's own outcome and its code.
  void ExpectRecordLines(const std::vector<std::pair<std::string, int>>& runs) const {
    const std::vector<std::string> lines = orvanel::testing::FileLines(log_);
    ASSERT_EQ(lines.size(), runs.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string want =
          "\"outcome\":\"" + runs[i].first + "\",\"code\":" + std::to_string(runs[i].second) + ",";
      EXPECT_NE(lines[i].find(want), std::string::npos) << lines[i];
      EXPECT_NE(lines[i].find("\"station\":\""), std::string::npos) << lines[i];
      EXPECT_NE(lines[i].find("\"front_end\":\"win32\"}"), std::string::npos) << lines[i];
    }
  }
  void TearDown() override {
    if (good_ >= 0 && refusing_ >= 0) {
      WriteSetting(kPortSettingName, saved_, GetParam().variantIndex);
      WriteSetting("log", "", GetParam().variantIndex);
    }
  }
  std::string Outcome(FormWindow& form) {
    return GetParam().outcomeLabel ? Text(form, GetParam().outcomeLabel) : Panel(form, 1);
  }

  int good_ = -1;
  int refusing_ = -1;
  std::string saved_;
  std::string log_;
};

TEST_P(DeviceRun, SuccessStopAndChecksumErrorWithThePortInTheRegistry) {
  const VariantCase& v = GetParam();
  // Stored the way a hand edit might leave it: the number still counts.
  WriteSetting(kPortSettingName, " " + std::to_string(good_) + "x", v.variantIndex);
  FlowSetup setup;
  setup.identity = std::optional<std::string>(v.identity);
  setup.notifierPort = 0;
  FrontRig rig(std::move(setup));
  FormWindow& form = rig.Form(v.front);
  ShowWindow(form.Handle(), SW_SHOWNA);
  Flow& flow = rig.GetFlow();
  ASSERT_EQ(flow.protocol.SelectedPort, good_);

  Click(form, "Button1");
  EXPECT_EQ(Outcome(form), v.success);
  EXPECT_TRUE(Visible(form, "Button1") && Enabled(form, "Button1"));

  StopPlan plan;
  plan.form = &form;
  activePlan = &plan;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, StopWhenProgramming);
  Click(form, "Button1");
  KillTimer(nullptr, timer);
  activePlan = nullptr;
  EXPECT_TRUE(plan.pressed) << plan.ticks << " timer calls, progress up to " << plan.highest;
  EXPECT_EQ(Outcome(form), " User Abort !! ");
  if (std::string(v.front) != "TForm1") {
    EXPECT_TRUE(plan.startShownAtOnce) << "Abort and STOP give the start button back at once";
  }

  flow.protocol.SelectedPort = static_cast<std::int16_t>(refusing_);
  Click(form, "Button1");
  EXPECT_EQ(Outcome(form), " CHK Error !! ");
  ExpectRecordLines({{v.success, 0}, {" User Abort !! ", 4}, {" CHK Error !! ", 6}});

  // Closing the window mid-run stops the run before the port is stored.
  flow.protocol.SelectedPort = static_cast<std::int16_t>(good_);
  StopPlan closing;
  closing.form = &form;
  closing.closeInstead = true;
  activePlan = &closing;
  const UINT_PTR closeTimer = SetTimer(nullptr, 0, 10, StopWhenProgramming);
  Click(form, "Button1");
  KillTimer(nullptr, closeTimer);
  activePlan = nullptr;
  EXPECT_TRUE(closing.pressed);
  EXPECT_EQ(Outcome(form), " User Abort !! ");
  EXPECT_TRUE(rig.Host().QuitRequested());
  EXPECT_FALSE(IsWindowVisible(form.Handle()));
  EXPECT_EQ(ReadSetting(kPortSettingName, v.variantIndex), std::to_string(good_));
  EXPECT_TRUE(rig.boxes.empty());
}

// --log FILE wins over the registry's value; a log that cannot be opened (a
// folder, a file in a missing folder) leaves the run's outcome as it was and
// says so in the window's note panel.
TEST_P(DeviceRun, TheCommandLineLogAndALogThatFails) {
  const VariantCase& v = GetParam();
  WriteSetting(kPortSettingName, std::to_string(good_), v.variantIndex);
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string given = std::string(folder) + "orvanel-given-" + v.name + ".log";
  struct Case {
    std::string path;
    bool written;
  };
  const Case cases[] = {
      {given, true},
      {folder, false},
      {std::string(folder) + "orvanel-missing-folder\\station.log", false},
  };
  for (const Case& c : cases) {
    DeleteFileA(given.c_str());
    FlowSetup setup;
    setup.identity = std::optional<std::string>(v.identity);
    setup.notifierPort = 0;
    setup.arguments = {"--log", c.path};
    FrontRig rig(std::move(setup));
    FormWindow& form = rig.Form(v.front);
    ShowWindow(form.Handle(), SW_SHOWNA);
    Click(form, "Button1");
    EXPECT_EQ(Outcome(form), v.success) << c.path;
    const std::string note = Panel(form, v.notePanel);
    if (c.written) {
      EXPECT_EQ(note.find("Service record"), std::string::npos) << note;
      const std::vector<std::string> lines = orvanel::testing::FileLines(given);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find("\"outcome\":\"" + std::string(v.success) + "\",\"code\":0,"),
                std::string::npos)
          << lines[0];
      EXPECT_NE(lines[0].find("\"station\":\""), std::string::npos) << lines[0];
    } else {
      EXPECT_EQ(note.rfind("Service record not written: ", 0), 0u) << c.path << ": " << note;
      EXPECT_GT(note.size(), std::string("Service record not written: ").size()) << note;
    }
    EXPECT_TRUE(rig.boxes.empty());
  }
  EXPECT_TRUE(orvanel::testing::FileLines(log_).empty()) << "the registry's log was used";
}

// Keys as the keyboard sends them, through the system's input queue and the
// program's own message loop (dialog navigation included).
void Press(WORD key, WORD modifier = 0) {
  std::vector<INPUT> input;
  auto add = [&input](WORD vk, DWORD flags) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.dwFlags = flags;
    input.push_back(i);
  };
  if (modifier != 0) add(modifier, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (modifier != 0) add(modifier, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Runs the program's loop until `done` holds or about `ms` have passed.
bool PumpUntil(Win32Host& host, const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    host.ProcessEvents();
  }
  return true;
}

// What the timer does from inside a keyboard run: once the programming is
// under way, note where the focus is and press Space there.
struct KeyStop {
  FormWindow* form = nullptr;
  HWND focusDuringRun = nullptr;
  bool pressed = false;
};
KeyStop* activeKeyStop = nullptr;

void CALLBACK SpaceWhenProgramming(HWND, UINT, UINT_PTR, DWORD) {
  KeyStop& stop = *activeKeyStop;
  if (stop.pressed) return;
  if (SendMessageA(stop.form->Control("ProgressBar1"), PBM_GETPOS, 0, 0) < 3) return;
  stop.pressed = true;
  stop.focusDuringRun = GetFocus();
  Press(VK_SPACE);
}

// Keyboard only: Space on the focused start button runs, the stop control has
// the focus during the run and Space there stops it, and every end (a checksum
// error, a success, an abort) gives the start button the focus back. Then the
// port dialog by its menu letter: it opens on Ok; Escape presses neither
// button (neither is the cancel button); its Alt+C is its own Cancel, not the
// window's "&Change Port", and leaves the port as it was.
TEST_P(DeviceRun, KeyboardOnlyThroughAChecksumErrorASuccessAndAnAbort) {
  const VariantCase& v = GetParam();
  // A device of its own: the refusal of the other is used up by then.
  const int refusing = PortIndexFromEnv(std::string("ORVANEL_KEYS_REFUSING_COM_") + v.name);
  if (refusing < 0) GTEST_SKIP() << "no device for keyboard runs (scripts/windows-gui)";
  WriteSetting(kPortSettingName, std::to_string(refusing), v.variantIndex);
  FlowSetup setup;
  setup.identity = std::optional<std::string>(v.identity);
  setup.notifierPort = 0;
  FrontRig rig(std::move(setup));
  FormWindow& form = rig.Form(v.front);
  Flow& flow = rig.GetFlow();
  form.Show();
  ASSERT_TRUE(PumpUntil(rig.Host(), [&] { return GetFocus() == form.Control("Button1"); }, 2000));
  HWND start = form.Control("Button1");
  auto runWith = [&](WORD key, const std::string& outcome) {
    // Only the new run's outcome counts.
    if (v.outcomeLabel != nullptr) {
      SetWindowTextA(form.Control(v.outcomeLabel), "");
    } else {
      SendMessageA(form.Control("StatusBar1"), SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(""));
    }
    Press(key);
    return PumpUntil(rig.Host(), [&] { return Outcome(form) == outcome; }, 20000);
  };

  EXPECT_TRUE(runWith(VK_SPACE, " CHK Error !! ")) << Outcome(form);
  EXPECT_EQ(GetFocus(), start) << "after the checksum error";

  flow.protocol.SelectedPort = static_cast<std::int16_t>(good_);
  EXPECT_TRUE(runWith(VK_SPACE, v.success)) << Outcome(form);
  EXPECT_EQ(GetFocus(), start) << "after the success";

  KeyStop stop;
  stop.form = &form;
  activeKeyStop = &stop;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, SpaceWhenProgramming);
  EXPECT_TRUE(runWith(VK_SPACE, " User Abort !! ")) << Outcome(form);
  KillTimer(nullptr, timer);
  activeKeyStop = nullptr;
  EXPECT_EQ(stop.focusDuringRun, form.Control("Button2")) << "the stop control has the keyboard";
  EXPECT_EQ(GetFocus(), start) << "after the abort";

  Press(VK_TAB);
  PumpUntil(rig.Host(), [] { return false; }, 100);
  EXPECT_TRUE(GetFocus() != nullptr && IsChild(form.Handle(), GetFocus()) && IsWindowVisible(GetFocus()))
      << "Tab lands on a control of the window";
  EXPECT_TRUE(rig.boxes.empty());

  if (v.portMenuKey == 0) return;
  struct DialogKey {
    WORD key;
    WORD modifier;
    bool closes;
    const char* what;
  };
  const DialogKey keys[] = {{VK_ESCAPE, 0, false, "Escape"}, {'C', VK_MENU, true, "Alt+C"}};
  const std::int16_t port = flow.protocol.SelectedPort;
  HWND dialog = rig.Form("TForm3").Handle();
  Press(v.portMenuKey, VK_MENU);
  ASSERT_TRUE(PumpUntil(rig.Host(), [&] { return IsWindowVisible(dialog) != FALSE; }, 2000))
      << "Alt+" << static_cast<char>(v.portMenuKey) << " opens the port dialog";
  EXPECT_TRUE(PumpUntil(rig.Host(), [&] { return GetFocus() == rig.Form("TForm3").Control("Button1"); }, 2000))
      << "the dialog opens on Ok";
  for (const DialogKey& k : keys) {
    SCOPED_TRACE(k.what);
    Press(k.key, k.modifier);
    EXPECT_EQ(PumpUntil(rig.Host(), [&] { return IsWindowVisible(dialog) == FALSE; }, k.closes ? 2000 : 300), k.closes)
        << (k.closes ? "the dialog stayed open" : "the dialog closed");
    EXPECT_EQ(flow.protocol.SelectedPort, port) << "the port changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, DeviceRun, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanel::win32::test
