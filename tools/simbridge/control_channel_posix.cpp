#include "control_channel.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel::simbridge {

ControlChannel::~ControlChannel() {
  if (fd_ >= 0) ::close(fd_);
}

int ControlChannel::Open(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) return -errno;
  // O_RDWR keeps one writer open ourselves, so a writer that leaves does not
  // turn every later read into end-of-file.
  fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  return fd_ >= 0 ? 0 : -errno;
}

std::vector<std::string> ControlChannel::TakeLines() {
  std::vector<std::string> lines;
  if (fd_ < 0) return lines;
  char chunk[256];
  ssize_t got = 0;
  while ((got = ::read(fd_, chunk, sizeof chunk)) > 0) partial_.append(chunk, static_cast<size_t>(got));
  for (std::size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
    lines.push_back(partial_.substr(0, end));
    partial_.erase(0, end + 1);
  }
  return lines;
}

}  // namespace orvanel::simbridge
