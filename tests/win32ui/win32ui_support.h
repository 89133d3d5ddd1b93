// Helpers of the Win32 front end's tests: forms built in this process,
// controls found by their designer names, clicks sent as messages.
#pragma once
#include "win32ui/win32.h"

#include <commctrl.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/flow.h"
#include "serial/port_source.h"
#include "shell/settings_backend.h"
#include "support/fake_ports.h"
#include "support/test_identities.h"
#include "win32ui/views_win32.h"
#include "win32ui/win32_front.h"

namespace orvanel::win32::test {

using testing::FakePortSource;
using testing::kLoaderIdentity;
using testing::kUpdaterIdentity;
using testing::kUpgradeIdentity;


// Settings kept in memory, shared with the test that made them.
class MemorySettings : public SettingsBackend {
 public:
  // Keeps a reference, so the map must outlive this object and whatever front end owns it.
  explicit MemorySettings(std::map<std::string, std::string>& values) : values_(values) {}
  std::string ReadString(const std::string& key, const std::string& name) override {
    auto it = values_.find(key + name);
    // A value never written reads as an empty string, the same as one stored empty.
    return it == values_.end() ? std::string() : it->second;
  }
  bool WriteString(const std::string& key, const std::string& name, const std::string& text) override {
    values_[key + name] = text;
    return true;
  }

 private:
  // The test's own map: what one front end writes can be checked afterwards or handed to the next
  // one.
  std::map<std::string, std::string>& values_;
};

struct Box {
  std::string text;
  std::string caption;
  BoxStyle style;
};

// One start of the Win32 front end, with message boxes recorded.
class FrontRig {
 public:
  // The host's callback captures this, so the rig must stay where it was built. The boxes member
  // is declared ahead of host_ and so already exists if a box is asked for while the front end is
  // still being constructed.
  explicit FrontRig(FlowSetup setup, const Win32Front::RoutesFor& routes = FlowRoutes)
      : host_([this](const std::string& t, const std::string& c,
                     BoxStyle s) { boxes.push_back({t, c, s}); }),
        front_(std::make_unique<Win32Front>(std::move(setup), host_, routes)) {}

  Win32Front& Front() { return *front_; }
  Flow& GetFlow() { return front_->GetFlow(); }
  Win32Host& Host() { return host_; }
  FormWindow& Form(const char* name) { return *front_->Form(name); }
  // Ends the front end early while the recorded boxes stay readable; Front, GetFlow and Form must
  // not be called afterwards.
  void Close() { front_.reset(); }

  std::vector<Box> boxes;

 private:
  // Declared before front_, which is constructed with it and destroyed before it.
  Win32Host host_;
  std::unique_ptr<Win32Front> front_;
};

inline FlowSetup SetupFor(const char* identity, std::map<std::string, std::string>& settings,
                          std::vector<PortDevice> ports = {}) {
  FlowSetup setup;
  setup.identity = std::optional<std::string>(identity);
  setup.settings = std::make_unique<MemorySettings>(settings);
  setup.portSource = std::make_unique<FakePortSource>(std::move(ports));
  setup.notifierPort = 0;
  return setup;
}

// A click as the control sends it to its form.
inline void Click(FormWindow& form, const char* name) {
  // The message goes straight to the form, so a disabled control does not hold it back, and the
  // handler has finished when this returns. A name without a control is taken for a menu item,
  // whose message carries no window handle.
  if (HWND control = form.Control(name)) {
    SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
    return;
  }
  SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(form.MenuCommand(name), 0), 0);
}

// Handles what the windows have queued, as the message loop would.
inline void PumpMessages() {
  // Never waits: it returns once the queue has been found empty three times.
  MSG message;
  for (int i = 0; i < 3; ++i) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

inline std::string Text(FormWindow& form, const char* name) { return WindowText(form.Control(name)); }
inline bool Visible(FormWindow& form, const char* name) {
  // Reads the control's own style bit. IsWindowVisible would answer false for every control of a
  // form that is itself hidden.
  return (GetWindowLongPtrA(form.Control(name), GWL_STYLE) & WS_VISIBLE) != 0;
}
inline bool Enabled(FormWindow& form, const char* name) {
  return IsWindowEnabled(form.Control(name)) != FALSE;
}
// Panels count from zero, so 1 is the second. The message passes no buffer size, so the text has
// to fit 255 characters and its terminator.
inline std::string Panel(FormWindow& form, int panel) {
  char text[256] = {};
  SendMessageA(form.Control("StatusBar1"), SB_GETTEXTA, static_cast<WPARAM>(panel),
               reinterpret_cast<LPARAM>(text));
  return text;
}
inline RECT ClientRectIn(FormWindow& form, const char* name) {
  RECT rect{};
  HWND control = form.Control(name);
  GetWindowRect(control, &rect);
  // Passing two points converts both corners of the rectangle, from the screen to the client area
  // of the control's parent.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace orvanel::win32::test
