#include <windows.h>

#include <system_error>

#include "record/system_log.h"
#include "shell/wide_text_win32.h"

namespace orvanel {
namespace {

class EventSource {
 public:
  EventSource() : h_(RegisterEventSourceA(nullptr, kSystemLogSource)) {}
  ~EventSource() {
    if (h_) DeregisterEventSource(h_);
  }
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

bool Fail(std::string& error) {
  error = std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
  return false;
}

}  // namespace

// One event a run: its summary, then the record line, so that a collector can
// take the fields from the second line.
bool SendToSystemLog(const StationRecord& record, std::string& error) {
  const EventSource source;
  if (!source.get()) return Fail(error);
  const std::wstring text = WideFromUtf8(StationRecordSummary(record) + "\r\n" + StationRecordLine(record));
  const wchar_t* strings[] = {text.c_str()};
  const WORD type = record.run.exitCode == 0 ? EVENTLOG_INFORMATION_TYPE : EVENTLOG_WARNING_TYPE;
  constexpr DWORD kRunRecordEvent = 1;
  if (!ReportEventW(source.get(), type, 0, kRunRecordEvent, nullptr, 1, 0, strings, nullptr)) return Fail(error);
  return true;
}

}  // namespace orvanel
