/*
 * Starts a Winsock session, binds one UDP port inside it on IPv4 and then IPv6, and keeps session
 * and sockets together in the object returned. The session has to begin before the first socket
 * call and end after the last socket is closed; declaration order ensures this on success and on
 * failure. IPv4 has to bind, while a missing IPv6 is accepted. Errors travel as Winsock codes,
 * which SocketErrorText turns into words.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>
#include <vector>

#include "notify/udp_endpoint.h"

namespace orvanel {
namespace {

// Winsock counts startups per process, so WSACleanup runs only to balance a WSAStartup that
// succeeded.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data;
    ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockSession() {
    if (ok_) WSACleanup();
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

class Socket {
 public:
  explicit Socket(SOCKET s) : s_(s) {}
  // The source is left with INVALID_SOCKET, so destroying it does not close the handle that has
  // just moved on.
  Socket(Socket&& other) noexcept : s_(other.s_) { other.s_ = INVALID_SOCKET; }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
  }
  SOCKET get() const { return s_; }

 private:
  SOCKET s_;
};

class WinEndpoints : public UdpEndpoints {
 public:
  WinEndpoints(std::unique_ptr<WinsockSession> session, std::vector<Socket> sockets)
      : session_(std::move(session)), sockets_(std::move(sockets)) {}
  int SocketCount() const override { return static_cast<int>(sockets_.size()); }

 private:
  std::unique_ptr<WinsockSession> session_;  // outlives the sockets (declared first)
  std::vector<Socket> sockets_;
};

constexpr int kBufferSize = 65536;

bool FamilyMissing(int error) {
  return error == WSAEAFNOSUPPORT || error == WSAEPROTONOSUPPORT || error == WSAEADDRNOTAVAIL;
}

// Reports a missing address family like any other error; BindUdpEndpoints decides that this
// matters for IPv4 but not for IPv6. A socket reaches out only once it is bound.
int BindFamily(int family, std::uint16_t port, std::vector<Socket>& out) {
  Socket s(socket(family, SOCK_DGRAM, IPPROTO_UDP));
  if (s.get() == INVALID_SOCKET) return WSAGetLastError();
  // Without exclusive use another program could bind the port over ours.
  const BOOL on = TRUE;
  // Takes effect only when set before bind.
  setsockopt(s.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
  setsockopt(s.get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&kBufferSize),
             sizeof kBufferSize);
  int result;
  if (family == AF_INET6) {
    const DWORD v6only = 1;
    setsockopt(s.get(), IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&v6only),
               sizeof v6only);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_any;
    result = bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  } else {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    result = bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  // The error is read while s is still open, because the closesocket in its destructor could
  // replace the thread's last error.
  if (result != 0) return WSAGetLastError();
  out.push_back(std::move(s));
  return 0;
}

}  // namespace

std::unique_ptr<UdpEndpoints> BindUdpEndpoints(std::uint16_t port, int& error) {
  // Declared before sockets, so on a failing return the sockets close first and WSACleanup
  // follows.
  auto session = std::make_unique<WinsockSession>();
  if (!session->ok()) {
    // WinsockSession keeps only whether the startup worked, so every startup failure is reported
    // with this one code.
    error = WSASYSNOTREADY;
    return nullptr;
  }
  std::vector<Socket> sockets;
  error = BindFamily(AF_INET, port, sockets);
  if (error == 0) {
    const int v6 = BindFamily(AF_INET6, port, sockets);
    // Success (0) passes through as 0 and WSAEAFNOSUPPORT becomes 0, leaving the IPv4 socket
    // alone. WSAEADDRINUSE stays an error, and the IPv4 socket is closed again on return.
    error = FamilyMissing(v6) ? 0 : v6;
  }
  if (error != 0) return nullptr;
  return std::make_unique<WinEndpoints>(std::move(session), std::move(sockets));
}

namespace {

// For a system without texts for Winsock codes (Wine has none): the causes
// a bind can have.
std::string KnownSocketError(int error) {
  switch (error) {
    case WSAEADDRINUSE: return "Address already in use";
    case WSAEACCES: return "Permission denied";
    case WSAEADDRNOTAVAIL: return "Cannot assign requested address";
    case WSAENETDOWN: return "Network is down";
    case WSAEMFILE: return "Too many open sockets";
    case WSAENOBUFS: return "No buffer space available";
    case WSASYSNOTREADY: return "Network subsystem not ready";
    default: return "Winsock error " + std::to_string(error);
  }
}

}  // namespace

// Winsock codes are no errno values: strerror knows none of them.
std::string SocketErrorText(int error) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer, hence the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 as they are,
  // since no arguments are passed.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  if (text != nullptr) LocalFree(text);
  // System messages end in a line break, which would split the line the text is put into. One made
  // up only of these characters becomes empty and takes the fallback below.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  if (message.empty()) message = KnownSocketError(error);
  return message;
}

}  // namespace orvanel
