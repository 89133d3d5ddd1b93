#include "front/service_record.h"

#include <algorithm>
#include <cctype>

#include "front/flow.h"
#include "record/exit_codes.h"
#include "record/log_file.h"
#include "record/station_record.h"

namespace orvanel {
namespace {

// A value written by hand (echo PATH > log) ends in a newline.
std::string Trimmed(const std::string& text) {
  // Only the end is trimmed; leading blanks stay. Text that is all blanks becomes empty, which as
  // a log path means no file.
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Takes a copy to lower its case in place. Any other word, and an empty value, means off.
bool IsOn(std::string value) {
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return value == "1" || value == "yes" || value == "true" || value == "on";
}

// A panel the run's outcome is not in: the main window's widest free one,
// the Loader's message line (its outcome is a label), and in the Upgrade
// window, whose outcome fills the message panel and whose device moved to
// panel 3, the one the device left.
int NotePanel(WindowVariant variant, const PanelIndexes& panels) {
  switch (variant) {
    case WindowVariant::Loader: return panels.MessagePanel;
    case WindowVariant::Upgrade: return panels.DevicePanel - 1;
    case WindowVariant::Updater: break;
  }
  return panels.InfoPanel;
}

// The device is reset after TakeRunFacts, which would otherwise leave an earlier run's device in
// the record. Without an end text, the meaning of the exit code serves as the outcome.
StationRecord RecordOf(Flow& flow, std::int16_t searchResult) {
  StationRecord record;
  RunRecord& r = record.run;
  const Protocol& protocol = flow.protocol;
  r.port = PortNameText(protocol.SelectedPort);
  if (protocol.SelectedPort >= 0) r.path = flow.ports.LastOpenPath(protocol.SelectedPort);
  r.buildIdentity = flow.IdentityText();
  TakeRunFacts(protocol, flow.images, r);
  // The protocol keeps the last device it found; a run that found none had none.
  if (searchResult != 0) r.device.reset();
  RunEnd end;
  end.searchResult = searchResult;
  end.endText = flow.presenter.EndText();
  r.exitCode = ExitCodeFor(end);
  r.outcome = end.endText.empty() ? ExitCodeMeaning(r.exitCode) : end.endText;
  return record;
}

}  // namespace

// Arguments override the log path setting, and the last one wins. The word after "--log" is taken
// as the path even if it reads "--syslog"; a final "--log" with no word after it is ignored. No
// argument turns the system log off.
RecordTargets ChooseRecordTargets(const std::vector<std::string>& arguments,
                                  const std::string& logSetting, const std::string& syslogSetting) {
  RecordTargets targets;
  targets.logPath = Trimmed(logSetting);
  targets.systemLog = IsOn(Trimmed(syslogSetting));
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--syslog") targets.systemLog = true;
    if (arguments[i] == "--log" && i + 1 < arguments.size()) targets.logPath = arguments[++i];
    if (arguments[i].rfind("--log=", 0) == 0) targets.logPath = arguments[i].substr(6);
  }
  return targets;
}

std::string RecordFailureText(const std::string& cause) {
  return "Service record not written: " + cause;
}

ServiceRecorder::ServiceRecorder(std::string frontEnd, RecordTargets targets, SystemLogSender systemLog)
    : frontEnd_(std::move(frontEnd)),
      station_(StationName()),
      targets_(std::move(targets)),
      systemLog_(std::move(systemLog)) {}

void ServiceRecorder::Write(Flow& flow, std::chrono::system_clock::time_point start, double seconds,
                            std::uint64_t bytesBefore, std::int16_t searchResult, StatusBar& status) {
  if (!Active()) return;
  StationRecord record = RecordOf(flow, searchResult);
  record.run.start = start;
  record.run.seconds = seconds;
  record.run.bytesSent -= std::min(record.run.bytesSent, bytesBefore);
  record.station = station_;
  record.frontEnd = frontEnd_;
  // Each target is tried on its own, so a log file that fails does not cost
  // the system log its record; the note names every cause.
  std::vector<std::string> causes;
  std::string error;
  if (!targets_.logPath.empty() &&
      !AppendLogLine(targets_.logPath, StationRecordLine(record), error)) {
    causes.push_back(error);
  }
  if (targets_.systemLog) {
    error.clear();
    if (!systemLog_) {
      causes.push_back("this program has no system log");
    } else if (!systemLog_(record, error)) {
      causes.push_back("system log: " + error);
    }
  }
  if (causes.empty()) return;
  std::string cause = causes.front();
  for (std::size_t i = 1; i < causes.size(); ++i) cause += "; " + causes[i];
  status.SetPanelText(NotePanel(flow.Variant(), flow.Reporter().Panels), RecordFailureText(cause));
}

// The wall clock dates the run and the steady clock measures it, so a clock change does not
// distort the seconds. The search result is kept by reference and read at the end, so its variable
// must outlive this object.
RecordedRun::RecordedRun(Flow& flow, StatusBar& status, const std::int16_t& searchResult)
    : flow_(flow),
      status_(status),
      searchResult_(searchResult),
      start_(std::chrono::system_clock::now()),
      started_(std::chrono::steady_clock::now()),
      bytesBefore_(flow.protocol.counters.bytesWritten) {}

RecordedRun::~RecordedRun() {
  if (!flow_.recorder) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  flow_.recorder->Write(flow_, start_, seconds, bytesBefore_, searchResult_, status_);
}

}  // namespace orvanel
