#include <windows.h>

#include <chrono>
#include <string>
#include <system_error>

#include "record/log_file.h"
#include "shell/owned_handle_win32.h"
#include "shell/wide_text_win32.h"

namespace orvanel {
namespace {

// FlushFileBuffers wants GENERIC_WRITE, which brings FILE_WRITE_DATA along; the
// write itself is made an append by its offset (see AppendLogLine). Other
// processes share the file for writing and append the same way.
HANDLE OpenForAppend(const std::string& path) {
  return CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A file we may append to but not read is left as it is.
bool EndsInNewline(const std::string& path, LONGLONG size) {
  if (size == 0) return true;
  const OwnedHandle file(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return true;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>((size - 1) & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>((size - 1) >> 32);
  char last = 0;
  DWORD got = 0;
  return !ReadFile(file.get(), &last, 1, &got, &at) || got != 1 || last == '\n';
}

// Cuts a short write off again, but only while the file still ends with it:
// another process may have appended since.
void TakeBack(HANDLE file, LONGLONG before, DWORD written) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart != before + written) return;
  LARGE_INTEGER to{};
  to.QuadPart = before;
  if (SetFilePointerEx(file, to, nullptr, FILE_BEGIN)) SetEndOfFile(file);
}

bool Fail(std::string& error) {
  error = std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
  return false;
}

// A pipe, the console or a device can neither be read back nor flushed to
// disk, and may hold a run up.
bool IsRegular(HANDLE file, std::string& error) {
  if (GetFileType(file) == FILE_TYPE_DISK) return true;
  error = "not a regular file (a pipe, the console or a device)";
  return false;
}

// Another appender holds its turn only for one write and a flush; one that
// holds it longer must not hold the run up. The byte locked lies far past any
// data, so other programs' reads and writes are not held up.
bool TakeTurn(HANDLE file, std::chrono::milliseconds wait, std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    OVERLAPPED turn{};
    turn.OffsetHigh = 0x7FFFFFFF;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &turn)) return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) return Fail(error);
    if (std::chrono::steady_clock::now() >= deadline) {
      error = "another program held the log's lock for " + std::to_string(wait.count()) + " ms";
      return false;
    }
    Sleep(10);
  }
}

}  // namespace

bool CheckLogFile(const std::string& path, std::string& error) {
  const OwnedHandle file(OpenForAppend(path));
  if (file.get() == INVALID_HANDLE_VALUE) return Fail(error);
  return IsRegular(file.get(), error);
}

bool AppendLogLine(const std::string& path, const std::string& line, std::string& error,
                   std::chrono::milliseconds lockWait, LineWriteGuard* guard) {
  const OwnedHandle file(OpenForAppend(path));
  if (file.get() == INVALID_HANDLE_VALUE) return Fail(error);
  if (!IsRegular(file.get(), error)) return false;
  // Our appenders take turns, so that none looks at the file's last byte
  // while another's line is half there.
  if (!TakeTurn(file.get(), lockWait, error)) return false;
  LARGE_INTEGER before{};
  if (!GetFileSizeEx(file.get(), &before)) return Fail(error);
  std::string whole;
  if (!EndsInNewline(path, before.QuadPart)) whole = "\n";  // an earlier line cut short
  whole += line + '\n';
  // Offset 0xFFFFFFFF:0xFFFFFFFF writes at the end of the file as one piece, as
  // a FILE_APPEND_DATA handle would.
  const LineWriteSpan span(guard);
  OVERLAPPED atEnd{};
  atEnd.Offset = 0xFFFFFFFF;
  atEnd.OffsetHigh = 0xFFFFFFFF;
  DWORD written = 0;
  if (!WriteFile(file.get(), whole.data(), static_cast<DWORD>(whole.size()), &written, &atEnd)) {
    return Fail(error);
  }
  if (written < whole.size()) {
    // A short write sets no error code: GetLastError would tell an old story.
    TakeBack(file.get(), before.QuadPart, written);
    error = "the disk or quota is full (" + std::to_string(written) + " of " +
            std::to_string(whole.size()) + " bytes written)";
    return false;
  }
  return FlushFileBuffers(file.get()) || Fail(error);
}

}  // namespace orvanel
