// Index to device path on POSIX: the port map, then /dev and the fixed table.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

#include <cstdlib>

#include "serial/port_names.h"

namespace orvanel {

namespace {

std::string NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// A map entry counts only when it leads to a character device: a dangling
// link left by a simulator that went away must not hide the real port.
bool LeadsToDevice(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

}  // namespace

std::string PortMapDirectory() {
  const std::string configured = NonEmptyEnv(kPortMapEnv);
  if (!configured.empty()) return configured;
  const std::string runtime = NonEmptyEnv("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/" + kProgramName + "/ports";
  return "/tmp/" + std::string(kProgramName) + "-" + std::to_string(getuid()) + "/ports";
}

std::string DevicePathForIndex(int index) { return DevicePathForIndex(index, PortMapDirectory()); }

std::string DevicePathForIndex(int index, const std::string& portMapDirectory) {
  if (index < 0) return std::string();
  if (!portMapDirectory.empty()) {
    const std::string entry = portMapDirectory + "/" + ComName(index);
    if (LeadsToDevice(entry)) return entry;
  }
  const std::string tty = FixedTableTtyName(index);
  return tty.empty() ? std::string() : "/dev/" + tty;
}

std::string DeviceKey(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return std::string();
  return "device " + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
}

}  // namespace orvanel
