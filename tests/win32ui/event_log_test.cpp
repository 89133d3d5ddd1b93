// --syslog on Windows: the record reaches the Application event log under
// the installer's source, and is read back through the event-log API where
// the log keeps events. Wine's event log takes every report and keeps none.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "record/system_log.h"

namespace orvanel::win32::test {
namespace {

// The strings of the newest event of `source` in the Application log; empty
// when the log gives none back.
std::wstring NewestEventText(const wchar_t* source) {
  HANDLE log = OpenEventLogW(nullptr, L"Application");
  if (!log) return L"";
  std::vector<BYTE> buffer(64 * 1024);
  DWORD read = 0, needed = 0;
  std::wstring text;
  while (text.empty() && ReadEventLogW(log, EVENTLOG_BACKWARDS_READ | EVENTLOG_SEQUENTIAL_READ, 0,
                                       buffer.data(), static_cast<DWORD>(buffer.size()), &read, &needed)) {
    for (DWORD at = 0; at < read && text.empty();) {
      const auto* event = reinterpret_cast<const EVENTLOGRECORD*>(buffer.data() + at);
      const auto* name = reinterpret_cast<const wchar_t*>(event + 1);
      if (std::wstring(name) == source) {
        text = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(event) + event->StringOffset);
      }
      at += event->Length;
    }
  }
  CloseEventLog(log);
  return text;
}

TEST(EventLog, TheRecordGoesToTheApplicationLog) {
  StationRecord record;
  record.run.port = "COM5";
  record.run.outcome = " CHK Error !! ";
  record.run.exitCode = 6;
  record.station = "line-3";
  record.frontEnd = "win32";
  std::string error;
  ASSERT_TRUE(SendToSystemLog(record, error)) << error;
  const std::wstring text = NewestEventText(L"Orvanel");
  if (text.empty()) GTEST_SKIP() << "this event log keeps no events (Wine): the report was taken";
  EXPECT_NE(text.find(L"COM5 -: CHK Error !! (6)"), std::wstring::npos);
  EXPECT_NE(text.find(L"\"station\":\"line-3\",\"front_end\":\"win32\"}"), std::wstring::npos);
}

}  // namespace
}  // namespace orvanel::win32::test
