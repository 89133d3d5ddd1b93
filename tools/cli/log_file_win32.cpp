#include <windows.h>

#include <system_error>

#include "log_file.h"

namespace orvanel::cli {
namespace {

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// FlushFileBuffers wants GENERIC_WRITE, which brings FILE_WRITE_DATA along; the
// write itself is made an append by its offset (see AppendLogLine). Other
// processes share the file for writing and append the same way.
HANDLE OpenForAppend(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Fail(std::string& error) {
  error = std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
  return false;
}

}  // namespace

bool CheckLogFile(const std::string& path, std::string& error) {
  const Handle file(OpenForAppend(path));
  return file.get() != INVALID_HANDLE_VALUE || Fail(error);
}

bool AppendLogLine(const std::string& path, const std::string& line, std::string& error) {
  const Handle file(OpenForAppend(path));
  if (file.get() == INVALID_HANDLE_VALUE) return Fail(error);
  const std::string whole = line + '\n';
  // Offset 0xFFFFFFFF:0xFFFFFFFF writes at the end of the file as one piece, as
  // a FILE_APPEND_DATA handle would.
  OVERLAPPED atEnd{};
  atEnd.Offset = 0xFFFFFFFF;
  atEnd.OffsetHigh = 0xFFFFFFFF;
  DWORD written = 0;
  if (!WriteFile(file.get(), whole.data(), static_cast<DWORD>(whole.size()), &written, &atEnd) ||
      written != whole.size()) {
    return Fail(error);
  }
  return FlushFileBuffers(file.get()) || Fail(error);
}

}  // namespace orvanel::cli
