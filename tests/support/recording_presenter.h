// Recording fakes of the presenter seam: what the protocol showed, in order.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "front/window_presenter.h"

namespace orvanel::testing {

// One entry of the presenter's log. The meaning of code depends on kind: the outcome code for
// "outcome", the shaded flag for "shade", and -1 for the others recorded below.
struct ShownEvent {
  std::string kind;  // "outcome", "status", "device", "busy", "idle", "shade", "panel", "port", "detail"
  std::string text;
  Colour colour = 0;
  int code = -1;
  int panel = -1;
};

class RecordingStatusBar : public StatusBar {
 public:
  // panels keeps only the latest text of a panel, history keeps each write. After "A" then "B" on
  // panel 1, panels[1] is "B", yet Showed(1, "A") is still true.
  void SetPanelText(int panel, const std::string& text) override {
    panels[panel] = text;
    history.push_back({panel, text});
  }
  void Repaint() override { ++repaints; }
  bool Showed(int panel, const std::string& text) const {
    for (const auto& entry : history) {
      if (entry.first == panel && entry.second == text) return true;
    }
    return false;
  }
  std::map<int, std::string> panels;
  std::vector<std::pair<int, std::string>> history;
  int repaints = 0;
};

class RecordingProgressBar : public ProgressBar {
 public:
  // position is the latest value and positions the whole path, so a test can see a bar that moved
  // back.
  void SetPosition(int p) override {
    position = p;
    positions.push_back(p);
  }
  void SetMax(int m) override { max = m; }
  void SetSmooth(bool s) override { smooth = s; }
  void SetState(BarState s) override { state = s; }
  int position = 0;
  int max = 100;
  bool smooth = false;
  BarState state = BarState::Normal;
  std::vector<int> positions;
};

class RecordingPresenter : public WindowPresenter {
 public:
  explicit RecordingPresenter(WindowVariant front = WindowVariant::Updater) : front_(front) {
    // Has to match the panel layout of the front under test, so the Upgrade variant moves the
    // device text to panel 3.
    if (front == WindowVariant::Upgrade) Panels.DevicePanel = 3;
  }
  WindowVariant Front() const override { return front_; }
  void ShowOutcome(const std::string& text, Colour colour, OutcomeCode code) override {
    events.push_back({"outcome", text, colour, code, -1});
    // An outcome ends the busy state without logging an "idle" event, so Count("idle") counts only
    // ShowIdleControls() calls.
    busy = false;
  }
  void ShowStatus(const std::string& text, Colour colour) override {
    events.push_back({"status", text, colour, -1, -1});
  }
  void ShowDeviceInfo(const DeviceInfo& info) override {
    deviceInfo = info;
    events.push_back({"device", info.RecordText, 0, -1, -1});
  }
  void ShowPortDetail(const std::string& text) override { events.push_back({"detail", text, 0, -1, -1}); }
  // The flag travels in code: ShadeBanner(1) logs a "shade" event with code 1.
  void ShadeBanner(std::uint8_t shaded) override { events.push_back({"shade", "", 0, shaded, -1}); }
  void ShowBusyControls() override {
    busy = true;
    events.push_back({"busy", "", 0, -1, -1});
  }
  void ShowIdleControls() override {
    busy = false;
    events.push_back({"idle", "", 0, -1, -1});
  }
  // Counted apart from events, so hiding the bar does not disturb the order a test compares.
  void HideOutcomeBar() override { ++outcomeBarHidden; }
  // The same bar is handed out through one getter or the other, by front. A front that is neither
  // Updater nor Upgrade gets null from both, as does any front before mainBar is set.
  StatusBar* MainStatusBar() override { return front_ == WindowVariant::Updater ? mainBar : nullptr; }
  StatusBar* UpgradeStatusBar() override { return front_ == WindowVariant::Upgrade ? mainBar : nullptr; }

  // The outcomes shown, in order.
  std::vector<ShownEvent> Outcomes() const {
    std::vector<ShownEvent> out;
    for (const auto& e : events) {
      if (e.kind == "outcome") out.push_back(e);
    }
    return out;
  }
  // Empty text also comes back when no outcome was shown; Outcomes() tells the two apart.
  std::string LastOutcome() const {
    auto all = Outcomes();
    return all.empty() ? std::string() : all.back().text;
  }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }

  std::vector<ShownEvent> events;
  DeviceInfo deviceInfo;
  bool busy = false;
  int outcomeBarHidden = 0;
  StatusBar* mainBar = nullptr;  // the front window's bar, set by the test

 private:
  WindowVariant front_;
};

}  // namespace orvanel::testing
