/*
 * Answers questions about UDP ports by really binding or sending on them. BindWildcard is the
 * shared step: PortTaken closes its socket at once, PortHolder keeps it until destruction, and
 * FreePort binds port 0 and reads back the number the system picked.
 */
#include "support/udp_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace orvanel::testing {
namespace {

// Returns a bound descriptor that the caller must close, or -1 with the cause in error. On success
// error is left as it was.
int BindWildcard(Family family, std::uint16_t port, int& error) {
  const int fd = socket(family == Family::IPv4 ? AF_INET : AF_INET6, SOCK_DGRAM, 0);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  int result;
  if (family == Family::IPv4) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    result = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    const int on = 1;
    // Without this option an IPv6 wildcard socket may also claim the IPv4 port, and an IPv4 holder
    // would then make the IPv6 probe fail.
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    a.sin6_addr = in6addr_any;
    result = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  if (result != 0) {
    // errno is saved before close, which may overwrite it.
    error = errno;
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool PortTaken(std::uint16_t port, Family family) {
  int error = 0;
  const int fd = BindWildcard(family, port, error);
  if (fd >= 0) close(fd);
  // Other failures, such as a missing address family or a refused privilege, do not count as
  // taken.
  return fd < 0 && error == EADDRINUSE;
}

bool IPv6Available() {
  const int fd = socket(AF_INET6, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_any;
  const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

PortHolder::PortHolder(std::uint16_t port) {
  int error = 0;
  fd_ = BindWildcard(Family::IPv4, port, error);
  holding_ = fd_ >= 0;
}

PortHolder::~PortHolder() {
  if (fd_ >= 0) close(fd_);
}

std::uint16_t FreePort() {
  int error = 0;
  const int fd = BindWildcard(Family::IPv4, 0, error);
  sockaddr_in a{};
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  close(fd);
  return ntohs(a.sin_port);
}

bool SendDatagram(std::uint16_t port, const void* data, int size) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool sent = sendto(fd, data, static_cast<std::size_t>(size), 0,
                           reinterpret_cast<sockaddr*>(&a), sizeof a) == size;
  close(fd);
  return sent;
}

}  // namespace orvanel::testing
