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

// FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the
// file, even while other processes append to it (they share it for writing).
HANDLE OpenForAppend(const std::string& path) {
  return CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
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
  DWORD written = 0;
  if (!WriteFile(file.get(), whole.data(), static_cast<DWORD>(whole.size()), &written, nullptr) ||
      written != whole.size()) {
    return Fail(error);
  }
  return FlushFileBuffers(file.get()) || Fail(error);
}

}  // namespace orvanel::cli
