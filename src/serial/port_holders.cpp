#include "serial/port_holders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "shell/text_bytes.h"

namespace orvanel {

namespace fs = std::filesystem;

namespace {

constexpr char kDevPrefix[] = "/dev/";

bool IsPid(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Only the link is read for most descriptors: a stat would follow it into any
// mount, and one on a stale NFS or a stalled FUSE mount hangs. Devices live
// under /dev/, so only those targets are looked at.
bool SameDevice(const fs::path& link, dev_t device) {
  char target[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  if (std::strncmp(target, kDevPrefix, sizeof kDevPrefix - 1) != 0) return false;
  struct stat info {};
  return stat(target, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device;
}

bool HoldsDevice(const fs::path& processDir, dev_t device) {
  std::error_code error;  // EACCES on another user's process: not ours to know
  for (fs::directory_iterator it(processDir / "fd", error), end; !error && it != end; it.increment(error)) {
    if (SameDevice(it->path(), device)) return true;
  }
  return false;
}

std::string CommandName(const fs::path& processDir) {
  std::ifstream in(processDir / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

std::vector<PortHolder> FindPortHolders(const std::string& devicePath, const std::string& procRoot,
                                        int ownPid) {
  std::vector<PortHolder> holders;
  struct stat target {};
  if (stat(devicePath.c_str(), &target) != 0 || !S_ISCHR(target.st_mode)) return holders;
  std::error_code error;
  for (fs::directory_iterator it(procRoot, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!IsPid(name)) continue;
    const int pid = static_cast<int>(std::strtol(name.c_str(), nullptr, 10));
    if (pid == ownPid || !HoldsDevice(it->path(), target.st_rdev)) continue;
    holders.push_back(PortHolder{pid, CommandName(it->path())});
  }
  return holders;
}

std::vector<PortHolder> FindPortHolders(const std::string& devicePath) {
  return FindPortHolders(devicePath, "/proc", static_cast<int>(getpid()));
}

std::string HoldersText(const std::vector<PortHolder>& holders) {
  std::string text;
  for (const PortHolder& holder : holders) {
    text += text.empty() ? "in use by " : ", ";
    // Any process may name itself: its name must not rewrite the terminal.
    if (!holder.name.empty()) text += PrintableText(holder.name) + " ";
    text += "(pid " + std::to_string(holder.pid) + ")";
  }
  return text;
}

}  // namespace orvanel
