// Recording fakes of every view the flow uses, and a harness that builds a
// Flow over them the way a front end does: the window's close and show
// reach the form's FormClose and FormShow handlers.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/agreement_flow.h"
#include "front/flow.h"
#include "front/loader_window_flow.h"
#include "front/main_window_flow.h"
#include "front/port_dialog_flow.h"
#include "front/upgrade_window_flow.h"
#include "front/version_dialog_flow.h"
#include "support/fake_ports.h"
#include "support/temp_dir.h"
#include "support/test_identities.h"
#include "support/test_image_set.h"

namespace orvanel::fronttest {

using testing::FakePortSource;
using testing::kLoaderIdentity;
using testing::kUpdaterIdentity;
using testing::kUpgradeIdentity;

// Keeps the last visibility and width it was given, for controls where nothing else matters, such
// as pictures.
struct FakeControl : ControlView {
  explicit FakeControl(bool shown = true, int width = 100) : visible(shown), width(width) {}
  void SetVisible(bool v) override { visible = v; }
  int Width() const override { return width; }
  void SetWidth(int w) override { width = w; }
  bool visible;
  int width;
};

// Also stands in for the panel and the group box, which the flow treats as labels. The width is
// fixed at 100 and SetWidth is ignored, so a test cannot check a label's width here.
struct FakeLabel : LabelView {
  explicit FakeLabel(bool shown = true) : visible(shown) {}
  void SetVisible(bool v) override { visible = v; }
  int Width() const override { return 100; }
  void SetWidth(int) override {}
  void SetText(const std::string& t) override { text = t; }
  std::string Text() const override { return text; }
  void SetFont(int h, bool b, bool i) override {
    height = h;
    bold = b;
    italic = i;
  }
  void SetTextColour(Colour c) override { colour = c; }
  void SetBackColour(Colour c) override { back = c; }
  void SetAlignment(TextAlign a) override { align = a; }
  void Repaint() override { ++repaints; }
  bool visible;
  std::string text;
  int height = 0;
  bool bold = false, italic = false;
  Colour colour = clBlack;
  // Empty until a background is set, which lets a test tell an untouched label from one painted in
  // some colour.
  std::optional<Colour> back;
  TextAlign align = TextAlign::Left;
  int repaints = 0;
};

// Serves the check box and the menu entry as well as real buttons. It holds no tick state, so a
// test calls the form's click handler itself.
struct FakeButton : ButtonView {
  explicit FakeButton(bool shown = true, bool on = true) : visible(shown), enabled(on) {}
  void SetVisible(bool v) override { visible = v; }
  int Width() const override { return 75; }
  void SetWidth(int) override {}
  void SetText(const std::string& t) override { text = t; }
  void SetEnabled(bool e) override { enabled = e; }
  void SetFocus() override { ++focused; }
  bool visible;
  bool enabled;
  std::string text;
  // Counts calls rather than holding a flag: focus moving elsewhere does not lower it, and a test
  // can demand exactly one call.
  int focused = 0;
};

struct FakeTextBox : TextBoxView {
  void SetVisible(bool) override {}
  int Width() const override { return 553; }
  void SetWidth(int) override {}
  void SetText(const std::string& t) override { text = t; }
  void SetFocus() override { ++focused; }
  std::string text;
  int focused = 0;
};

struct FakeCombo : ComboView {
  void SetVisible(bool) override {}
  int Width() const override { return 408; }
  void SetWidth(int) override {}
  void Clear() override {
    items.clear();
    // An emptied list cannot keep a selection, so the index goes back to -1.
    current = -1;
  }
  void Add(const std::string& item) override { items.push_back(item); }
  int CurrentIndex() const override { return current; }
  void SetCurrentIndex(int index) override {
    // An index outside the list selects nothing. With two items 0 and 1 are kept, while 2 or -5
    // gives -1. Items must therefore be added before one is selected, or the selection is lost.
    current = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
  }
  std::vector<std::string> items;
  int current = -1;
};

struct FakeList : ListView {
  void SetVisible(bool) override {}
  int Width() const override { return 373; }
  void SetWidth(int) override {}
  void Clear() override { lines.clear(); }
  void Add(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// Stores the position as given without holding it to max, so a position past the end shows up in a
// test instead of being hidden.
struct FakeBar : ProgressBarView {
  explicit FakeBar(bool shown = true, int w = 617) : visible(shown), width(w) {}
  void SetPosition(int p) override { position = p; }
  void SetMax(int m) override { max = m; }
  void SetSmooth(bool s) override { smooth = s; }
  void SetState(BarState s) override { state = s; }
  void SetVisible(bool v) override { visible = v; }
  int Width() const override { return width; }
  void SetWidth(int w) override { width = w; }
  int position = 0, max = 100;
  bool smooth = false;
  BarState state = BarState::Normal;
  bool visible;
  int width;
};

struct FakeStatusBar : StatusBarView {
  void SetPanelText(int panel, const std::string& text) override { panels[panel] = text; }
  // Holds just the panels that were written. Reading with at() throws for a panel never set, while
  // [] adds it as an empty text.
  std::map<int, std::string> panels;
};

// A window; Close and Show act as the toolkit would, through the hooks.
struct FakeWindow : WindowView {
  void SetCaption(const std::string& c) override { caption = c; }
  void SetHint(const std::string& h) override { hint = h; }
  void Show() override {
    ++shows;
    // The hook runs on the change from hidden to shown. Two calls of Show in a row count as two
    // shows but run onShow once, and the hook already finds the window visible.
    const bool wasVisible = visible;
    visible = true;
    if (!wasVisible && onShow) onShow();
  }
  void Close() override {
    // The hook runs first, so a close handler still sees the window as visible. It also runs when
    // the window is already hidden, so each call of Close reaches the handler.
    if (onClose) onClose();
    visible = false;
  }
  WindowPosition Position() const override { return position; }
  void MoveTo(WindowPosition p) override { position = p; }
  void SetToolBorder() override { ++toolBorders; }
  std::string caption, hint;
  bool visible = false;
  int shows = 0;
  int toolBorders = 0;
  WindowPosition position;
  std::function<void()> onShow, onClose;
};

// Records what the flow asks of the program around it. Nothing here blocks or ends anything: a
// message box returns at once and Quit is just counted, so the test goes on and can look at the
// state afterwards.
struct FakeHost : FrontHost {
  void ProcessEvents() override {
    ++pumps;
    // The way into a running update: a start button's click handler does not return until the run
    // ends, so a test acts during it from this hook. The count is raised first and includes the
    // current call.
    if (onPump) onPump();
  }
  void SetApplicationTitle(const std::string& t) override { title = t; }
  void MessageBox(const std::string& text, const std::string& caption, BoxStyle style) override {
    boxes.push_back({text, caption, style});
  }
  void Quit() override { ++quits; }
  struct Box {
    std::string text, caption;
    BoxStyle style;
  };
  int pumps = 0;
  std::function<void()> onPump;
  std::string title;
  std::vector<Box> boxes;
  int quits = 0;
};

// The fakes of every form, as a front end would own its widgets.
struct FakeForms {
  // The starting values repeat the designed state, so a test sees the window as it first appears.
  // Here button2 and three labels start hidden, and the bar has its designed width of 497.
  struct Main {
    FakeWindow window;
    FakeButton button1, button2{false};
    FakeButton s1;
    FakeLabel label1, label2{false}, label3{false}, label4{false};
    FakeControl image1, image2{false};
    FakeBar progressBar1{true, 497};
    FakeStatusBar statusBar1;
  } main;
  struct Loader {
    FakeWindow window;
    // Both buttons stay visible in this window, and button2 starts disabled instead of hidden.
    FakeButton button1, button2{true, false};
    FakeLabel label1, label5, label6, label7;
    FakeControl image1;
    FakeBar progressBar1;
    FakeStatusBar statusBar1;
  } loader;
  struct Upgrade {
    FakeWindow window;
    FakeButton button1, button2{false};
    FakeLabel panel1;
    // The second bar starts hidden at its designed width of 158. It is shown when a run needs it,
    // as with a chain of controllers.
    FakeBar progressBar1{true, 617}, progressBar2{false, 158};
    FakeStatusBar statusBar1;
  } upgrade;
  struct PortDialog {
    FakeWindow window;
    FakeCombo comboBox1, comboBox2;
  } portDialog;
  struct VersionDialog {
    FakeWindow window;
    FakeList listBox1;
  } versionDialog;
  struct Agreement {
    FakeWindow window;
    FakeLabel label1, label2, groupBox1;
    FakeTextBox richEdit1;
    // button1 starts disabled, so a test that finds it enabled knows that the flow did it.
    FakeButton checkBox1, button1{true, false}, button2;
  } agreement;

  FormViews Views();
};


// What a test may set before start-up. The defaults give a flow with the test image set, no ports,
// no stored settings and no port that can be opened.
struct FlowOptions {
  // An empty optional and an empty string differ: the first leaves the choice to the image set,
  // the second is passed on as an identity.
  std::optional<std::string> identity;  // nullopt: the test set's own
  const GeneratedImageSet* imageSet = nullptr;
  std::vector<std::string> arguments;
  std::vector<PortDevice> ports;
  std::string savedPort;  // the "com" value stored before start-up ("" none)
  PortPathResolver portPaths;  // null: no port can be opened
  // Set: may replace the fakes' views before the forms are created.
  std::function<void(FormViews&)> adjustViews;
  std::string frontEnd;  // FlowSetup::frontEnd: set, the windows keep a service record
  std::string logSetting;  // the "log" value stored before start-up ("" none)
  SystemLogSender systemLog;
};

// A Flow over the fakes, its forms created and wired like a front end's.
class FlowRig {
 public:
  explicit FlowRig(FlowOptions options = FlowOptions());
  explicit FlowRig(const char* identity);

  Flow& flow() { return *flow_; }
  Flow* operator->() { return flow_.get(); }
  std::string StoredPort();  // the "com" value of the variant's key now
  // Includes indexes whose path came back empty, so it shows attempts and not successes.
  std::vector<int> opened;   // port indexes the flow tried to open
  FakePortSource* portSource = nullptr;  // owned by the flow

  // Members are destroyed in reverse order, so flow_ goes first while the host, the fakes and the
  // settings directory it uses still exist. Keep flow_ the last member.
  FakeHost host;
  FakeForms forms;

 private:
  static FlowOptions WithIdentity(const char* identity);
  testing::TempDir settings_;
  std::unique_ptr<Flow> flow_;
};

}  // namespace orvanel::fronttest
