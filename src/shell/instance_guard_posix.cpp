/*
 * Holds an exclusive lock on a file for as long as the guard object lives. Acquire opens the file,
 * tries the lock without waiting and moves the descriptor into the object it returns. The file
 * itself stays behind, so its presence says nothing about a running copy.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "shell/instance_guard.h"

namespace orvanel {

struct InstanceGuard::Handle {
  int fd = -1;
  ~Handle() {
    if (fd >= 0) close(fd);  // closing drops the lock
  }
};

// A relative or empty XDG_RUNTIME_DIR is to be ignored: a lock file relative
// to each copy's working folder would guard nothing.
std::string GuardRuntimeDir(const std::string& fallbackParent) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  std::string dir = fallbackParent + "/orvanel-" + std::to_string(getuid());
  mkdir(dir.c_str(), 0700);
  return dir;
}

InstanceGuard::InstanceGuard(GuardState state, std::unique_ptr<Handle> handle)
    : state_(state), handle_(std::move(handle)) {}
InstanceGuard::InstanceGuard(InstanceGuard&&) noexcept = default;
InstanceGuard& InstanceGuard::operator=(InstanceGuard&&) noexcept = default;
InstanceGuard::~InstanceGuard() = default;

InstanceGuard InstanceGuard::Acquire(const std::string& name, const std::string& runtimeDir) {
  const std::string dir = runtimeDir.empty() ? GuardRuntimeDir() : runtimeDir;
  const std::string path = dir + "/" + name;
  auto handle = std::make_unique<Handle>();
  // The lock belongs to the open file description: without O_CLOEXEC, a program started from here
  // would inherit it and keep the lock after this copy ended.
  handle->fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (handle->fd < 0) return InstanceGuard(GuardState::Unguarded, nullptr);
  if (flock(handle->fd, LOCK_EX | LOCK_NB) == 0) {
    return InstanceGuard(GuardState::Owned, std::move(handle));
  }
  // Other errors, such as a file system without locking, are no proof of a second copy.
  const bool busy = errno == EWOULDBLOCK;
  return InstanceGuard(busy ? GuardState::AlreadyRunning : GuardState::Unguarded, nullptr);
}

}  // namespace orvanel
