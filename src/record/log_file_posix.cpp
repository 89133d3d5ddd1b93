#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "record/log_file.h"

namespace orvanel {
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

// A file we may append to but not read is left as it is.
bool EndsInNewline(const std::string& path, off_t size) {
  if (size == 0) return true;
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  char last = 0;
  return fd.get() < 0 || ::pread(fd.get(), &last, 1, size - 1) != 1 || last == '\n';
}

// Cuts a short write off again, but only while the file still ends with it:
// another process may have appended since.
void TakeBack(int fd, off_t written) {
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  struct stat info {};
  if (end < written || ::fstat(fd, &info) != 0 || info.st_size != end) return;
  (void)::ftruncate(fd, end - written);
}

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
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Fail(error);
  // A pipe, a terminal or /dev/stdout can neither be read back nor synced.
  const bool regular = S_ISREG(info.st_mode);
  // Our appenders take turns, so that none looks at the file's last byte
  // while another's line is half there. The lock goes with the descriptor.
  if (regular && ::flock(fd.get(), LOCK_EX) != 0) return Fail(error);
  // The size read before the lock may be another appender's old end.
  if (regular && ::fstat(fd.get(), &info) != 0) return Fail(error);
  std::string whole;
  if (regular && !EndsInNewline(path, info.st_size)) whole = "\n";  // an earlier line cut short
  whole += line + '\n';
  // With O_APPEND one write lands as one piece at the end, whoever else appends.
  ssize_t put = 0;
  do {
    put = ::write(fd.get(), whole.data(), whole.size());
  } while (put < 0 && errno == EINTR);
  if (put < 0) return Fail(error);
  if (static_cast<std::size_t>(put) < whole.size()) {
    if (regular) TakeBack(fd.get(), static_cast<off_t>(put));
    error = "the disk or quota is full (" + std::to_string(put) + " of " + std::to_string(whole.size()) +
            " bytes written)";
    return false;
  }
  return !regular || ::fsync(fd.get()) == 0 || Fail(error);
}

}  // namespace orvanel
