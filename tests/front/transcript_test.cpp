// What each front window is shown during a whole run, call by call, compared
// with a transcript kept beside the test: a change of who writes which text
// where shows up as a difference, even when every end state still matches.
#include <gtest/gtest.h>

#include <cstdio>

#include "config.h"
#include "device.h"
#include "fake_views.h"
#include "support/sim_devices.h"
#include "support/transcript.h"

namespace orvanel::fronttest {
namespace {

using Lines = std::vector<std::string>;

// Records the calls a front window's controls receive during a run against a simulated device, and
// compares them with a stored text file. Recorder replaces the view pointers in FormViews with
// logging views; each writes a line to one shared list and forwards the call to the fake view
// behind it. The replacement happens through adjustViews while FlowRig is being built, and the
// lines from that stage are dropped before the start button is pressed. The helpers fix the text
// format, so changing one alters the stored transcripts' expected content.
std::string Hex(Colour colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", colour);
  return text;
}

// Where a logging view writes: "<form>.<control> <call> <value>".
class LogLine {
 public:
  // Only a reference to the list is kept, so the list must outlive each view that writes to it.
  LogLine(Lines& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Log(const char* call, const std::string& value = "") const {
    // The space after the call is written even when the value is empty, so a label's repaint line
    // ends in a space. Note leaves that space out, and the status bar uses it for the same call;
    // swapping the two would change the transcripts.
    log_.push_back(name_ + " " + call + " " + value);
  }
  void Note(const char* call) const { log_.push_back(name_ + " " + call); }

 private:
  Lines& log_;
  std::string name_;
};

std::string Flag(bool on) { return on ? "1" : "0"; }

// Shared base of the logging label, button and progress bar. In the setters the comma operator
// guarantees that the line is written before the inner view acts, so anything the inner call sets
// off is logged after its cause.
template <typename View>
class LoggedControl : public View, protected LogLine {
 public:
  LoggedControl(Lines& log, std::string name, View& inner)
      : LogLine(log, std::move(name)), inner_(inner) {}
  void SetVisible(bool v) override { Log("visible", Flag(v)), inner_.SetVisible(v); }
  // Reads are passed on without a line, so a transcript holds only calls that act on a control.
  int Width() const override { return inner_.Width(); }
  void SetWidth(int w) override { Log("width", std::to_string(w)), inner_.SetWidth(w); }

 protected:
  View& inner_;
};

class LoggedLabel : public LoggedControl<LabelView> {
 public:
  using LoggedControl::LoggedControl;
  void SetText(const std::string& t) override { Log("text", t), inner_.SetText(t); }
  std::string Text() const override { return inner_.Text(); }
  // Style words appear only when set: height 32 in bold gives "font 32 bold", and a plain 25 gives
  // "font 25".
  void SetFont(int h, bool b, bool i) override {
    Log("font", std::to_string(h) + (b ? " bold" : "") + (i ? " italic" : ""));
    inner_.SetFont(h, b, i);
  }
  void SetTextColour(Colour c) override { Log("colour", Hex(c)), inner_.SetTextColour(c); }
  void SetBackColour(Colour c) override { Log("back", Hex(c)), inner_.SetBackColour(c); }
  void SetAlignment(TextAlign a) override {
    Log("align", a == TextAlign::Left ? "left" : "centre"), inner_.SetAlignment(a);
  }
  void Repaint() override { Log("repaint"), inner_.Repaint(); }
};

class LoggedButton : public LoggedControl<ButtonView> {
 public:
  using LoggedControl::LoggedControl;
  void SetText(const std::string& t) override { Log("text", t), inner_.SetText(t); }
  void SetEnabled(bool e) override { Log("enabled", Flag(e)), inner_.SetEnabled(e); }
  void SetFocus() override { Log("focus"), inner_.SetFocus(); }
};

class LoggedBar : public LoggedControl<ProgressBarView> {
 public:
  using LoggedControl::LoggedControl;
  void SetPosition(int p) override { Log("position", std::to_string(p)), inner_.SetPosition(p); }
  void SetMax(int m) override { Log("max", std::to_string(m)), inner_.SetMax(m); }
  void SetSmooth(bool s) override { Log("smooth", Flag(s)), inner_.SetSmooth(s); }
  // The state is logged as its enum number, so reordering BarState changes the transcripts even if
  // the behaviour stays the same.
  void SetState(BarState s) override {
    Log("state", std::to_string(static_cast<int>(s))), inner_.SetState(s);
  }
};

class LoggedStatusBar : public StatusBarView, LogLine {
 public:
  LoggedStatusBar(Lines& log, std::string name, StatusBarView& inner)
      : LogLine(log, std::move(name)), inner_(inner) {}
  void SetPanelText(int panel, const std::string& text) override {
    // The panel number becomes part of the call word, as in "panel1". The temporary string behind
    // c_str() lives until the end of the full expression, so the pointer is valid throughout Log.
    Log(("panel" + std::to_string(panel)).c_str(), text), inner_.SetPanelText(panel, text);
  }
  void Repaint() override { Note("repaint"), inner_.Repaint(); }

 private:
  StatusBarView& inner_;
};

// Puts a logging view in front of every control of the three front windows.
class Recorder {
 public:
  // Changes the caller's pointers in place, so it must run before the flow takes them. A second
  // call would wrap the wrappers and log each call twice.
  void WrapAll(FormViews& v) {
    Wrap("Form1.Button1", v.main.Button1);
    Wrap("Form1.Button2", v.main.Button2);
    Wrap("Form1.S1", v.main.S1);
    Wrap("Form1.Label1", v.main.Label1);
    Wrap("Form1.Label2", v.main.Label2);
    Wrap("Form1.Label3", v.main.Label3);
    Wrap("Form1.Label4", v.main.Label4);
    Wrap("Form1.ProgressBar1", v.main.ProgressBar1);
    Wrap("Form1.StatusBar1", v.main.StatusBar1);
    Wrap("Form6.Button1", v.loader.Button1);
    Wrap("Form6.Button2", v.loader.Button2);
    Wrap("Form6.Label1", v.loader.Label1);
    Wrap("Form6.Label6", v.loader.Label6);
    Wrap("Form6.Label7", v.loader.Label7);
    Wrap("Form6.ProgressBar1", v.loader.ProgressBar1);
    Wrap("Form6.StatusBar1", v.loader.StatusBar1);
    Wrap("Form5.Button1", v.upgrade.Button1);
    Wrap("Form5.Button2", v.upgrade.Button2);
    Wrap("Form5.Panel1", v.upgrade.Panel1);
    Wrap("Form5.ProgressBar1", v.upgrade.ProgressBar1);
    Wrap("Form5.ProgressBar2", v.upgrade.ProgressBar2);
    Wrap("Form5.StatusBar1", v.upgrade.StatusBar1);
  }
  // The logging views refer to this member, so it may be cleared but the Recorder must not be
  // moved or destroyed while they are in use.
  Lines lines;

 private:
  // The new view takes the old target by reference before the pointer is redirected to it. The
  // store may grow later without harm: that moves the unique_ptr, not the view it owns, so
  // pointers handed out earlier stay valid.
  template <typename Logged, typename View>
  void Put(std::vector<std::unique_ptr<View>>& store, const char* name, View*& view) {
    store.push_back(std::make_unique<Logged>(lines, name, *view));
    view = store.back().get();
  }
  // The overload is picked by the static type of the pointer, which also selects the logging class
  // and the store that owns it.
  void Wrap(const char* name, LabelView*& v) { Put<LoggedLabel>(labels_, name, v); }
  void Wrap(const char* name, ButtonView*& v) { Put<LoggedButton>(buttons_, name, v); }
  void Wrap(const char* name, ProgressBarView*& v) { Put<LoggedBar>(bars_, name, v); }
  void Wrap(const char* name, StatusBarView*& v) { Put<LoggedStatusBar>(statusBars_, name, v); }

  std::vector<std::unique_ptr<LabelView>> labels_;
  std::vector<std::unique_ptr<ButtonView>> buttons_;
  std::vector<std::unique_ptr<ProgressBarView>> bars_;
  std::vector<std::unique_ptr<StatusBarView>> statusBars_;
};

// Built from the source directory set at compile time, so the file is found from any working
// directory.
std::string TranscriptPath(const std::string& name) {
  return std::string(ORVANEL_SOURCE_DIR) + "/tests/front/transcripts/" + name + ".txt";
}

struct TranscriptCase {
  const char* name;
  const char* identity;
  std::vector<devsim::Failure> failures;
};

TEST(Transcript, EachFrontWindowShowsARunAsBefore) {
  const TranscriptCase cases[] = {
      {"updater_success", kUpdaterIdentity, {}},
      {"updater_checksum_error", kUpdaterIdentity, {devsim::Failure::Refuse(3, 5)}},
      {"loader_success", kLoaderIdentity, {}},
      {"loader_checksum_error", kLoaderIdentity, {devsim::Failure::Refuse(3, 5)}},
      {"upgrade_success", kUpgradeIdentity, {}},
      {"upgrade_checksum_error", kUpgradeIdentity, {devsim::Failure::Refuse(3, 5)}},
  };
  for (const TranscriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh device for each case keeps one case's failures from reaching the next.
    devsim::Device device(testing::Device26K80(c.failures));
    ASSERT_EQ(device.Start(), 0);
    // Declared before the rig and so destroyed after it: the rig's views point into the recorder
    // until the end.
    Recorder recorder;
    FlowOptions options;
    options.identity = c.identity;
    const std::string path = device.SlavePath();
    options.portPaths = [path](int index) { return index == 0 ? path : std::string(); };
    options.adjustViews = [&recorder](FormViews& views) { recorder.WrapAll(views); };
    FlowRig rig(options);
    recorder.lines.clear();  // creation is not part of the run
    if (rig->Form6) {
      rig->Form6->Button1Click();
    } else if (rig->Form5) {
      rig->Form5->Button1Click();
    } else {
      rig->Form1->Button1Click();
    }
    // The comparison relies on the click returning only after the run's last call has been logged.
    testing::ExpectTranscript(TranscriptPath(c.name), recorder.lines);
  }
}

}  // namespace
}  // namespace orvanel::fronttest
