// The windows' service record: every run of a front window appends one line
// to the station's log file (--log FILE, else the variant's `log` setting) and,
// when asked (--syslog or the `syslog` setting), sends it to the system's log.
// A record that cannot be written never changes the run's outcome; the
// window's status bar says so instead.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/presenter.h"

namespace orvanel {

class Flow;
struct StationRecord;

// Hands a record to the system's log (record/system_log.h's SendToSystemLog
// in the window programs); false with a reason when it was not taken.
using SystemLogSender = std::function<bool(const StationRecord&, std::string& error)>;

struct RecordTargets {
  std::string logPath;  // empty: no log file
  bool systemLog = false;
};

// The command line's --log FILE and --syslog win over the settings' values;
// a `syslog` value of "1", "yes", "true" or "on" turns it on.
RecordTargets ChooseRecordTargets(const std::vector<std::string>& arguments,
                                  const std::string& logSetting, const std::string& syslogSetting);

// "Service record not written: <cause>".
std::string RecordFailureText(const std::string& cause);

class ServiceRecorder {
 public:
  // Without a sender, --syslog reports that this program has no system log.
  ServiceRecorder(std::string frontEnd, RecordTargets targets, SystemLogSender systemLog);
  bool Active() const { return !targets_.logPath.empty() || targets_.systemLog; }
  // The run that ended in `flow`; a failure is shown in `status`.
  void Write(Flow& flow, std::chrono::system_clock::time_point start, double seconds,
             std::uint64_t bytesBefore, std::int16_t searchResult, StatusBar& status);

 private:
  std::string frontEnd_;
  std::string station_;
  RecordTargets targets_;
  SystemLogSender systemLog_;
};

// One recorded run of a window, from the start button to the end of its
// scope: the Upgrade window opens one a controller.
class RecordedRun {
 public:
  RecordedRun(Flow& flow, StatusBar& status, const std::int16_t& searchResult);
  ~RecordedRun();
  RecordedRun(const RecordedRun&) = delete;
  RecordedRun& operator=(const RecordedRun&) = delete;

 private:
  Flow& flow_;
  StatusBar& status_;
  const std::int16_t& searchResult_;
  std::chrono::system_clock::time_point start_;
  std::chrono::steady_clock::time_point started_;
  std::uint64_t bytesBefore_;
};

}  // namespace orvanel
