#include "port_publisher.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "serial/port_names.h"

namespace orvanel::devsim {

namespace {

constexpr int kFirstFreeCom = 200;
constexpr int kLastCom = 256;

int MakeDirectories(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return -errno;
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
