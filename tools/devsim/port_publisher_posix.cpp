#include "port_publisher.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "serial/port_names.h"

namespace orvanel::devsim {

namespace {

constexpr int kFirstFreeCom = 200;
constexpr int kLastCom = 256;

// A folder above the map that we did not make must not let another user swap
// the map out: ours or the system's, and sticky where everyone may write (/tmp).
bool SafeParent(const std::string& part) {
  struct stat st{};
  if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// Makes the folders that are missing; -EPERM when one that was there is not
// safe, or the map folder itself is not ours alone (readers would not trust it).
int MakeDirectories(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) == 0) continue;
    if (errno != EEXIST) return -errno;
    if (at == path.size() ? !orvanel::IsPrivateFolder(part) : !SafeParent(part)) return -EPERM;
  }
  return 0;
}

bool Dangling(const std::string& link) {
  struct stat st{};
  return ::lstat(link.c_str(), &st) == 0 && ::stat(link.c_str(), &st) != 0;
}

}  // namespace

PortPublisher::~PortPublisher() { Withdraw(); }

int PortPublisher::Publish(const std::string& target, int com_number, const std::string& directory) {
  Withdraw();
  if (const int rc = MakeDirectories(directory); rc != 0) return rc;
  const int first = com_number > 0 ? com_number : kFirstFreeCom;
  const int last = com_number > 0 ? com_number : kLastCom;
  for (int k = first; k <= last; ++k) {
    const std::string name = ComName(k - 1);
    const std::string link = directory + "/" + name;
    if (com_number > 0 && Dangling(link)) ::unlink(link.c_str());
    if (::symlink(target.c_str(), link.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return -errno;
    }
    link_ = link;
    com_name_ = name;
    return 0;
  }
  return -EEXIST;
}

void PortPublisher::Withdraw() {
  if (!link_.empty()) ::unlink(link_.c_str());
  link_.clear();
  com_name_.clear();
}

}  // namespace orvanel::devsim
