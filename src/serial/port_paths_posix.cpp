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

// A map entry counts whatever it leads to: one that leads nowhere (its
// simulator went away) is "no such device", never the fixed table's port of
// that name, which may be another board on the line.
bool InPortMap(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

std::string FallbackFolder(const std::string& parent) {
  return parent + "/" + kProgramName + "-" + std::to_string(getuid());
}

// A relative one would name a different folder in every working folder.
bool UsableRuntimeDir(const std::string& dir) { return !dir.empty() && dir[0] == '/'; }

}  // namespace

std::string PortMapDirectory(const std::string& fallbackParent) {
  const std::string configured = NonEmptyEnv(kPortMapEnv);
  if (!configured.empty()) return configured;
  const std::string runtime = NonEmptyEnv("XDG_RUNTIME_DIR");
  if (UsableRuntimeDir(runtime)) return runtime + "/" + kProgramName + "/ports";
  return FallbackFolder(fallbackParent) + "/ports";
}

std::string TrustedPortMapDirectory(const std::string& fallbackParent) {
  const std::string dir = PortMapDirectory(fallbackParent);
  if (!NonEmptyEnv(kPortMapEnv).empty() || UsableRuntimeDir(NonEmptyEnv("XDG_RUNTIME_DIR"))) return dir;
  return IsPrivateFolder(FallbackFolder(fallbackParent)) && IsPrivateFolder(dir) ? dir : std::string();
}

bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string DevicePathForIndex(int index) { return DevicePathForIndex(index, TrustedPortMapDirectory()); }

std::string DevicePathForIndex(int index, const std::string& portMapDirectory) {
  if (index < 0) return std::string();
  if (!portMapDirectory.empty()) {
    const std::string entry = portMapDirectory + "/" + ComName(index);
    if (InPortMap(entry)) return entry;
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
