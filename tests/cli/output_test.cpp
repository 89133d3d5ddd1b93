// The console presenter and the two output forms: which texts reach standard
// output, how JSON lines look, and the progress line.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "cli_app.h"
#include "console_presenter.h"
#include "json_sink.h"
#include "progress_line.h"
#include "record/exit_codes.h"
#include "record/json_object.h"
#include "support/fake_ports.h"
#include "text_sink.h"

namespace orvanel::cli {
namespace {

// Keeps a copy of each event in the order of arrival, so a test can look back at what the
// presenter sent.
class RecordingSink : public EventSink {
 public:
  void Emit(const CliEvent& event) override { events.push_back(event); }
  std::vector<CliEvent> events;
};

// Sets kind and text only. The tests fill in further fields themselves, and JsonLine leaves out
// those that stay unset, such as the colour of a port failure.
CliEvent Text(EventKind kind, const std::string& text) {
  CliEvent e;
  e.kind = kind;
  e.text = text;
  return e;
}

// A text is dropped only when it equals the one printed just before it: 100 equal status events
// give one line, while "Resend 0" and "Resend 1" both appear.
TEST(TextSink, PrintsEachTextOnceInARowAndSkipsBlanks) {
  std::ostringstream out, err;
  TextSink sink(out, nullptr, false);
  for (int i = 0; i < 100; ++i) sink.Emit(Text(EventKind::Status, "Search Device"));
  sink.Emit(Text(EventKind::Panel, " "));
  sink.Emit(Text(EventKind::Panel, "Found 18F26k80"));
  sink.Emit(Text(EventKind::Panel, "Resend 0"));
  sink.Emit(Text(EventKind::Panel, "Resend 1"));
  sink.Emit(Text(EventKind::Status, "Search Device"));  // not in a row: printed again
  // The outer blanks are part of the text and are printed as they are; only a text of nothing but
  // blanks is skipped.
  sink.Emit(Text(EventKind::Outcome, " CHK Error !! "));
  EXPECT_EQ(out.str(),
            "Search Device\nFound 18F26k80\nResend 0\nResend 1\nSearch Device\n CHK Error !! \n");
  EXPECT_TRUE(err.str().empty());
}

TEST(TextSink, QuietPrintsNothingAndDeviceLinesCarryTheirCaption) {
  std::ostringstream out, err;
  TextSink quiet(out, nullptr, true);
  quiet.Emit(Text(EventKind::Outcome, " Program Ok "));
  EXPECT_TRUE(out.str().empty());

  // Shares the stream with the quiet sink, which left it empty, so the comparison below sees this
  // sink's lines alone.
  TextSink sink(out, nullptr, false);
  CliEvent hw = Text(EventKind::Device, "BASE-1 - 0x01");
  // The line field decides the caption: "HW" is printed in front of the text, while "device" adds
  // nothing, as that text already speaks for itself.
  hw.line = "HW";
  CliEvent device = Text(EventKind::Device, "BIOS:09 - BASE-1 - Preparation01");
  device.line = "device";
  sink.Emit(hw);
  sink.Emit(device);
  EXPECT_EQ(out.str(), "HW : BASE-1 - 0x01\nBIOS:09 - BASE-1 - Preparation01\n");
}

// The order of the fields is JsonLine's own, not that of the assignments: code is set before panel
// here but written after it. A code of 0 is a value like any other and is written.
TEST(JsonLine, OneObjectWithTheFieldsOfItsKind) {
  CliEvent outcome = Text(EventKind::Outcome, " User Abort !! ");
  outcome.colour = clRed;
  outcome.code = 0;
  outcome.panel = 1;
  EXPECT_EQ(JsonLine(outcome),
            R"({"kind":"outcome","text":" User Abort !! ","colour":"clRed","panel":1,"code":0})");

  CliEvent progress;
  progress.kind = EventKind::Progress;
  // The same field is written under another key for each kind: "bar" for progress, "port" for a
  // port failure.
  progress.line = "main";
  progress.position = 64;
  progress.max = 443;
  progress.state = BarState::Paused;
  EXPECT_EQ(JsonLine(progress),
            R"({"kind":"progress","bar":"main","position":64,"max":443,"state":"paused"})");

  // A one-port run sets no port on its events: the failure names it itself.
  CliEvent failure = Text(EventKind::PortFailure, "no such device");
  failure.line = "COM33";
  failure.path = "/dev/ttyUSB0";
  EXPECT_EQ(JsonLine(failure),
            R"({"kind":"port_failure","port":"COM33","path":"/dev/ttyUSB0","text":"no such device"})");
  failure.port = "COM33";  // in a batch, the port is there already and not repeated
  EXPECT_EQ(JsonLine(failure),
            R"({"kind":"port_failure","port":"COM33","path":"/dev/ttyUSB0","text":"no such device"})");

  CliEvent status = Text(EventKind::Status, " Programming... ");
  status.colour = clBtnFace;
  EXPECT_EQ(JsonLine(status), R"({"kind":"status","text":" Programming... ","colour":"clBtnFace"})");
}

// A port or file name that is not UTF-8 keeps its bytes, wherever it shows.
TEST(JsonLine, NamesThatAreNotUtf8KeepTheirBytes) {
  const std::string tty = "/dev/tty\xff";
  const std::string ttyBytes = R"("port_bytes":"2f6465762f747479ff")";
  const std::string log = "/tmp/l\xfe";
  const std::string logBytes = R"("path_bytes":"2f746d702f6cfe")";
  CliEvent inBatch = Text(EventKind::Status, " Programming... ");
  inBatch.port = tty;
  CliEvent portFailure = Text(EventKind::PortFailure, "no such device");
  portFailure.line = tty;
  portFailure.path = log;
  CliEvent logFailure = Text(EventKind::LogFailure, "disk full");
  logFailure.path = log;
  const struct {
    const char* name;
    CliEvent event;
    std::vector<std::string> fields;
  } cases[] = {{"a batch's port", inBatch, {ttyBytes}},
               {"a port that failed", portFailure, {ttyBytes, logBytes}},
               {"a log that failed", logFailure, {logBytes}}};
  for (const auto& c : cases) {
    const std::string line = JsonLine(c.event);
    for (const std::string& field : c.fields) {
      EXPECT_NE(line.find(field), std::string::npos) << c.name << ": " << line;
    }
  }
}

TEST(JsonLine, ListsEachPortAsAnObject) {
  std::ostringstream out, err;
  CliEnvironment env;
  env.out = &out;
  env.err = &err;
  // RunCli gets its port list from this factory, so the result does not depend on the machine's
  // own ports.
  env.portSource = [] {
    return std::make_unique<orvanel::testing::FakePortSource>(std::vector<PortDevice>{
        {true, "COM4", "USB \"Serial\" (COM4)"}, {true, "COM9", ""}});
  };
  EXPECT_EQ(RunCli({"--list-ports", "--json"}, env), kExitSuccess);
  // The delimiter j is needed because the text itself holds a closing bracket followed by a quote,
  // after COM4, which would end a plain raw string. The second port shows that an empty friendly
  // name is still written.
  EXPECT_EQ(out.str(), R"j({"kind":"port","name":"COM4","friendly":"USB \"Serial\" (COM4)"})j" "\n"
                       R"({"kind":"port","name":"COM9","friendly":""})" "\n");
  EXPECT_EQ(err.str(), "");
}

TEST(JsonString, PassesUtf8AndEscapesQuotesControlsAndStrayBytes) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"a\"b\\c", R"("a\"b\\c")"},
      {std::string("x\n\x01", 3), R"("x\u000a\u0001")"},
      {std::string("\x00\x1f \x7e\x7f", 5), R"("\u0000\u001f ~\u007f")"},
      {"/dev/serial/by-id/usb-M\xC3\xBCller_\xE2\x82\xAC_\xF0\x9F\x94\x8C",
       "\"/dev/serial/by-id/usb-M\xC3\xBCller_\xE2\x82\xAC_\xF0\x9F\x94\x8C\""},
      {"\xE9t\xFF", R"("\u00e9t\u00ff")"},                     // Latin-1, not UTF-8
      {"\xC3", R"("\u00c3")"},                                  // cut after its lead byte
      {"\xC0\xAF", R"("\u00c0\u00af")"},                        // overlong '/'
      {"\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},              // a surrogate
      {"\xE2\x82" "A", R"("\u00e2\u0082A")"},                    // a sequence broken off
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
  // A colour without a name is written as eight hex digits, leading zeros included.
  EXPECT_EQ(ColourName(0x00123456), "0x00123456");
}

TEST(ConsolePresenter, RoutesAsTheUpgradeWindowDoes) {
  RecordingSink sink;
  ConsolePresenter presenter(WindowVariant::Upgrade, sink);
  // Chosen before the call, since ShowBusyControls blanks the panel this number names: its first
  // event is a single blank for panel 3.
  presenter.Panels.DevicePanel = 3;
  presenter.ShowBusyControls();
  ASSERT_GE(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].kind, EventKind::Panel);
  EXPECT_EQ(sink.events[0].panel.value(), 3);
  EXPECT_EQ(sink.events[0].text, " ");

  presenter.ShowOutcome(" not Response ", clRed, 0);
  // Counted from the end, because the outcome is followed by one Idle event. The reference points
  // into the vector and may dangle once another event is recorded, so it is used only before the
  // next presenter call.
  const CliEvent& outcome = sink.events[sink.events.size() - 2];
  EXPECT_EQ(outcome.kind, EventKind::Outcome);
  EXPECT_EQ(outcome.panel.value(), 1);
  EXPECT_EQ(sink.events.back().kind, EventKind::Idle);  // the outcome brings START back
  EXPECT_EQ(presenter.EndText(), " not Response ");

  // Without this the text of the outcome above would still be there, and the next check could not
  // tell that the status bar had set a new one.
  presenter.ClearEndText();
  presenter.Status().SetPanelText(1, "Program OK");
  EXPECT_EQ(presenter.EndText(), "Program OK");
  EXPECT_EQ(presenter.UpgradeStatusBar(), &presenter.Status());
  EXPECT_EQ(presenter.MainStatusBar(), nullptr);
}

TEST(ConsolePresenter, LoaderSuccessIsAGreenStatus) {
  RecordingSink sink;
  ConsolePresenter presenter(WindowVariant::Loader, sink);
  // Any status text is shown, but only the green one counts as the end of the run, so EndText
  // stays empty after this.
  presenter.ShowStatus(" Programming... ", clBtnFace);
  EXPECT_TRUE(presenter.EndText().empty());
  presenter.ShowStatus("Successfully updated", clGreen);
  EXPECT_EQ(presenter.EndText(), "Successfully updated");
  EXPECT_EQ(presenter.MainStatusBar(), nullptr);
  EXPECT_EQ(presenter.UpgradeStatusBar(), nullptr);
}

// The arguments are position, range, searching, rate, seconds left and bar width. 75 seconds read
// 01:15, and -1 means not known yet. A position past the range is held at 100%: 120 of 100 fills
// all 4 cells. Cells are rounded down, so 30 of 100 on 4 cells gives 1. While searching, percent,
// rate and time are left out.
TEST(FormatProgress, BarRateAndTimeLeft) {
  EXPECT_EQ(FormatProgress(50, 100, false, 10240, 75, 10),
            "[#####.....]  50%    10240 B/s  01:15 left");
  EXPECT_EQ(FormatProgress(0, 100, false, 0, -1, 4), "[....]   0%        0 B/s  --:-- left");
  EXPECT_EQ(FormatProgress(120, 100, false, 0, 0, 4), "[####] 100%        0 B/s  00:00 left");
  EXPECT_EQ(FormatProgress(30, 100, true, 0, -1, 4), "[#...] searching");
}

CliEvent Bar(int position, int max, BarState state = BarState::Normal) {
  CliEvent bar;
  bar.kind = EventKind::Progress;
  bar.line = "main";
  bar.position = position;
  bar.max = max;
  bar.state = state;
  return bar;
}

// A bar that starts over must not carry the last phase's rate into its own:
// the time left would be off by the whole earlier phase.
TEST(ProgressMeter, RateAndTimeLeftStartAnewWithEachPhase) {
  // The meter reads this total through the lambda, so each step must set it before calling Take.
  std::uint64_t bytes = 0;
  ProgressMeter meter([&bytes] { return bytes; });
  const auto t0 = ProgressMeter::Clock::time_point() + std::chrono::hours(1);
  const auto at = [t0](int seconds) { return t0 + std::chrono::seconds(seconds); };
  // In the fourth step the phase began at second 20 with 20000 bytes: 4000 bytes in 2 seconds give
  // 2000 B/s, and 10 of 100 in 2 seconds leave 90, or 18 seconds. Counted from second 0 the rate
  // would be about 1091. A bar set back to 0 in the same range is drawn with no time left known,
  // while a new range draws nothing at first.
  const struct {
    const char* what;
    int second;
    std::uint64_t bytes;
    int position, max;
    double rate, left;  // expected; rate < 0: no line to draw
  } steps[] = {
      {"first phase starts", 0, 0, 0, 100, -1, 0},
      {"half way", 10, 10000, 50, 100, 1000, 10},
      {"bar back to 0, same range", 20, 20000, 0, 100, 0, -1},
      {"its own rate only", 22, 24000, 10, 100, 2000, 18},
      {"a new range", 30, 30000, 0, 50, -1, 0},
      {"again its own rate", 31, 31000, 25, 50, 1000, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    bytes = step.bytes;
    // Times are passed in, not read from a clock, so the rates come out exact and nothing has to
    // sleep.
    const bool draw = meter.Take(Bar(step.position, step.max), at(step.second));
    EXPECT_EQ(draw, step.rate >= 0);
    if (!draw) continue;
    EXPECT_EQ(meter.Text(at(step.second), 10),
              FormatProgress(step.position, step.max, false, step.rate, step.left, 10));
  }
}

TEST(ProgressLine, DrawsPositionsOnlyAndClearsItselfBeforeATextLine) {
  std::ostringstream out, err;
  ProgressLine progress(err, [] { return std::uint64_t{0}; });
  // The text sink is given the progress line so that it can clear it before printing; the two
  // write to different streams that may share one terminal.
  TextSink sink(out, &progress, false);
  // The end of a search: back to normal while the bar still stands at its count.
  sink.Emit(Bar(100, 100, BarState::Paused));
  sink.Emit(Bar(100, 100, BarState::Paused));
  sink.Emit(Bar(100, 100, BarState::Normal));
  EXPECT_EQ(err.str().find("100%"), std::string::npos) << err.str();
  // A new phase has to begin with the bar back at 0. From there 10 of 10 is real progress and
  // draws the 100% that the end of the search must not.
  sink.Emit(Bar(0, 100));
  sink.Emit(Bar(0, 10));  // programming sets its range
  sink.Emit(Bar(10, 10));
  EXPECT_NE(err.str().find("100%"), std::string::npos);
  sink.Emit(Text(EventKind::Status, "Successfully updated"));
  // Carriage return and "erase to end of line", four characters in all: the cursor is left at the
  // start of an empty line for the text.
  EXPECT_EQ(err.str().substr(err.str().size() - 4), "\r\x1b[K");
  EXPECT_EQ(out.str(), "Successfully updated\n");
}

}  // namespace
}  // namespace orvanel::cli
