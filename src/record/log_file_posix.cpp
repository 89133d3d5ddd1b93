#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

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

bool Fail(std::string& error) {
  error = std::error_code(errno, std::generic_category()).message();
  return false;
}

// Non-blocking: opening a FIFO nobody reads would wait for ever.
int OpenForAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
}

// Only a regular file can be read back, cut back and synced; a FIFO, a
// device or a socket may also hold a run up. nullptr for a regular file.
const char* NotRegularKind(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return nullptr;
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  return "of another kind";
}

bool Refuse(const struct stat& info, std::string& error) {
  error = std::string("not a regular file (") + NotRegularKind(info) + ")";
  return false;
}

// Opened, and refused unless it is a regular file: looked at before the open
// (which a socket or a FIFO without reader would fail less clearly) and after.
bool OpenLog(const std::string& path, int& fd, std::string& error) {
  struct stat info {};
  // A folder is left to open(), whose "Is a directory" says it best.
  if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && NotRegularKind(info)) {
    return Refuse(info, error);
  }
  fd = OpenForAppend(path);
  if (fd < 0) return Fail(error);
  if (::fstat(fd, &info) != 0) return Fail(error);
  return !NotRegularKind(info) || Refuse(info, error);
}

// Another appender holds its turn only for one write and a sync; one that
// holds it longer (stopped, or not one of ours) must not hold the run up.
bool TakeTurn(int fd, std::chrono::milliseconds wait, std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return Fail(error);
    if (std::chrono::steady_clock::now() >= deadline) {
      error = "another program held the log's lock for " + std::to_string(wait.count()) + " ms";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A short write sets no errno: the size limit (ulimit -f) or a full disk.
std::string ShortWriteCause(int fd) {
  struct stat info {};
  rlimit limit{};
  const bool atLimit = ::fstat(fd, &info) == 0 && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                       limit.rlim_cur != RLIM_INFINITY && static_cast<rlim_t>(info.st_size) >= limit.rlim_cur;
  return atLimit ? "the file size limit is reached" : "the disk or quota is full";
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

}  // namespace

bool CheckLogFile(const std::string& path, std::string& error) {
  int raw = -1;
  const bool ok = OpenLog(path, raw, error);
  const Fd fd(raw);
  return ok;
}

bool AppendLogLine(const std::string& path, const std::string& line, std::string& error,
                   std::chrono::milliseconds lockWait, LineWriteGuard* guard) {
  int raw = -1;
  const bool opened = OpenLog(path, raw, error);
  const Fd fd(raw);
  if (!opened) return false;
  // Our appenders take turns, so that none looks at the file's last byte
  // while another's line is half there. The lock goes with the descriptor.
  if (!TakeTurn(fd.get(), lockWait, error)) return false;
  // Its end is read only now: before the turn it may be another appender's old end.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Fail(error);
  std::string whole;
  if (!EndsInNewline(path, info.st_size)) whole = "\n";  // an earlier line cut short
  whole += line + '\n';
  const LineWriteSpan span(guard);
  // With O_APPEND one write lands as one piece at the end, whoever else appends.
  ssize_t put = 0;
  do {
    put = ::write(fd.get(), whole.data(), whole.size());
  } while (put < 0 && errno == EINTR);
  if (put < 0) return Fail(error);
  if (static_cast<std::size_t>(put) < whole.size()) {
    const std::string cause = ShortWriteCause(fd.get());
    TakeBack(fd.get(), static_cast<off_t>(put));
    error = cause + " (" + std::to_string(put) + " of " + std::to_string(whole.size()) + " bytes written)";
    return false;
  }
  return ::fsync(fd.get()) == 0 || Fail(error);
}

}  // namespace orvanel
