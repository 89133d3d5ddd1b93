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

// The program the installer names as the source's EventMessageFile: the
// build's orvanel-cli.exe, beside this test's folder.
std::wstring MessageFile() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  for (int up = 0; up < 3; ++up) path.resize(path.find_last_of(L'\\'));
  return path + L"\\tools\\cli\\orvanel-cli.exe";
}

// What the Event Viewer does with event 1: the message file's text for it,
// with the event's string put in, must be the string itself.
TEST(EventLog, TheMessageFileShowsTheRecordAsSent) {
  const std::wstring path = MessageFile();
  HMODULE file = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(file, nullptr) << "cannot load " << std::string(path.begin(), path.end());
  const std::wstring insert = L"COM5 -: CHK Error !! (6)\r\n{\"code\":6}";
  DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(insert.c_str())};
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
      file, 1, 0, reinterpret_cast<wchar_t*>(&text), 0, reinterpret_cast<va_list*>(inserts));
  const DWORD error = GetLastError();
  FreeLibrary(file);
  ASSERT_NE(length, 0u) << "no message 1 in the message file (error " << error << ")";
  EXPECT_EQ(std::wstring(text, length), insert);
  LocalFree(text);
}

}  // namespace
}  // namespace orvanel::win32::test
