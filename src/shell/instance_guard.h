// One running copy per logon. POSIX: an exclusive lock on a file named after
// the guard in the user's runtime directory. Win32: a named mutex.
#pragma once
#include <memory>
#include <string>

namespace orvanel {

inline constexpr const char* kInstanceGuardName = "ORVANEL.MUTEX";

enum class GuardState {
  Owned,           // this copy holds the guard until the object dies
  AlreadyRunning,  // another copy holds it
  Unguarded,       // the guard could not be made; start-up goes on without one
};

// POSIX: the folder for the guard's lock file. $XDG_RUNTIME_DIR when it is an
// absolute path; otherwise <fallbackParent>/orvanel-<uid>, made when missing.
std::string GuardRuntimeDir(const std::string& fallbackParent = "/tmp");

class InstanceGuard {
 public:
  // runtimeDir: POSIX only; empty means GuardRuntimeDir().
  static InstanceGuard Acquire(const std::string& name = kInstanceGuardName,
                               const std::string& runtimeDir = std::string());
  InstanceGuard(InstanceGuard&&) noexcept;
  InstanceGuard& operator=(InstanceGuard&&) noexcept;
  ~InstanceGuard();

  GuardState State() const { return state_; }

 private:
  struct Handle;
  InstanceGuard(GuardState state, std::unique_ptr<Handle> handle);
  GuardState state_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace orvanel
