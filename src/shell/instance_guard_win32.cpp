/*
 * Takes a named mutex and keeps its handle until the guard object dies. Acquire tells the three
 * states apart by the last error and the returned handle together.
 */
#include <windows.h>

#include "shell/instance_guard.h"

namespace orvanel {

struct InstanceGuard::Handle {
  HANDLE mutex = nullptr;
  ~Handle() {
    if (mutex == nullptr) return;
    // A mutex can be released only by the thread that owns it, so the guard belongs on the thread
    // that called Acquire.
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
};

InstanceGuard::InstanceGuard(GuardState state, std::unique_ptr<Handle> handle)
    : state_(state), handle_(std::move(handle)) {}
InstanceGuard::InstanceGuard(InstanceGuard&&) noexcept = default;
InstanceGuard& InstanceGuard::operator=(InstanceGuard&&) noexcept = default;
InstanceGuard::~InstanceGuard() = default;

// runtimeDir has no meaning here: the name lives in the logon's local namespace.
InstanceGuard InstanceGuard::Acquire(const std::string& name, const std::string& /*runtimeDir*/) {
  // Cleared so that an older code can't be taken for the mutex call's result.
  SetLastError(ERROR_SUCCESS);
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    // The call opens an existing mutex too; keeping that handle would hold the name after its
    // owner ended.
    if (mutex != nullptr) CloseHandle(mutex);
    return InstanceGuard(GuardState::AlreadyRunning, nullptr);
  }
  if (mutex == nullptr) return InstanceGuard(GuardState::Unguarded, nullptr);
  auto handle = std::make_unique<Handle>();
  handle->mutex = mutex;
  return InstanceGuard(GuardState::Owned, std::move(handle));
}

}  // namespace orvanel
