/*
 * Appends lines to a log file, opening it anew for each call and reporting a failure as the
 * system's text for errno. The check opens the file as an append does, so it creates a missing
 * one.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "log_file.h"

namespace orvanel::cli {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

int OpenForAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// Runs before the caller's Fd closes, since close could overwrite errno.
bool Fail(std::string& error) {
  error = std::error_code(errno, std::generic_category()).message();
  return false;
}

}  // namespace

bool CheckLogFile(const std::string& path, std::string& error) {
  const Fd fd(OpenForAppend(path));
  return fd.get() >= 0 || Fail(error);
}

bool AppendLogLine(const std::string& path, const std::string& line, std::string& error) {
  const Fd fd(OpenForAppend(path));
  if (fd.get() < 0) return Fail(error);
  const std::string whole = line + '\n';
  // With O_APPEND one write lands as one piece at the end, whoever else appends.
  std::size_t done = 0;
  // A short write resumes where it stopped: 60 of 100 bytes put leaves 40 from offset 60.
  while (done < whole.size()) {
    const ssize_t put = ::write(fd.get(), whole.data() + done, whole.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Fail(error);
    done += static_cast<std::size_t>(put);
  }
  return ::fsync(fd.get()) == 0 || Fail(error);
}

}  // namespace orvanel::cli
