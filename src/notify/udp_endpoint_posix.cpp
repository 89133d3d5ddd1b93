/*
 * Binds one UDP port on IPv4 first and IPv6 second, and hands the sockets to the caller as a
 * single object. Each descriptor goes into a move-only Socket as soon as it is created, so a
 * failure at a later step closes what was opened before it. IPv4 has to bind, while a system
 * without IPv6 still succeeds with one socket.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "notify/udp_endpoint.h"

namespace orvanel {
namespace {

// Owns one descriptor. It may hold the -1 of a failed socket() call, which the destructor skips.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  // The source gives up its descriptor. Otherwise a vector that moves its elements would close a
  // socket still in use when it destroys the old element.
  Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

class PosixEndpoints : public UdpEndpoints {
 public:
  explicit PosixEndpoints(std::vector<Socket> sockets) : sockets_(std::move(sockets)) {}
  int SocketCount() const override { return static_cast<int>(sockets_.size()); }

 private:
  std::vector<Socket> sockets_;
};

constexpr int kBufferSize = 65536;

int BindIPv4(std::uint16_t port, std::vector<Socket>& out) {
  Socket s(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (s.fd() < 0) return errno;
  setsockopt(s.fd(), SOL_SOCKET, SO_RCVBUF, &kBufferSize, sizeof kBufferSize);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // errno is copied into the return value before s is destroyed, so the close() in the destructor
  // cannot change the code reported.
  if (bind(s.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return errno;
  out.push_back(std::move(s));
  return 0;
}

// EADDRNOTAVAIL belongs here because a system can create an IPv6 socket and still have no IPv6
// address to bind it to.
bool FamilyMissing(int error) {
  return error == EAFNOSUPPORT || error == EPROTONOSUPPORT || error == EADDRNOTAVAIL;
}

// A system without IPv6 is fine; a taken IPv6 port is not.
int BindIPv6(std::uint16_t port, std::vector<Socket>& out) {
  Socket s(socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (s.fd() < 0) return FamilyMissing(errno) ? 0 : errno;
  const int on = 1;
  // Has to come before bind: a dual-stack IPv6 wildcard would collide with the IPv4 socket already
  // bound to this port.
  setsockopt(s.fd(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  setsockopt(s.fd(), SOL_SOCKET, SO_RCVBUF, &kBufferSize, sizeof kBufferSize);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(port);
  address.sin6_addr = in6addr_any;
  if (bind(s.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return FamilyMissing(errno) ? 0 : errno;
  }
  out.push_back(std::move(s));
  return 0;
}

}  // namespace

std::unique_ptr<UdpEndpoints> BindUdpEndpoints(std::uint16_t port, int& error) {
  std::vector<Socket> sockets;
  error = BindIPv4(port, sockets);
  if (error == 0) error = BindIPv6(port, sockets);
  if (error != 0) return nullptr;
  return std::make_unique<PosixEndpoints>(std::move(sockets));
}

std::string SocketErrorText(int error) { return std::strerror(error); }

}  // namespace orvanel
