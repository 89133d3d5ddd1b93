// Bound UDP sockets on one port, for every address family the system has.
// POSIX: udp_endpoint_posix.cpp; Win32: udp_endpoint_win32.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace orvanel {

class UdpEndpoints {
 public:
  virtual ~UdpEndpoints() = default;  // closes every socket
  virtual int SocketCount() const = 0;
};

// Binds the wildcard address of IPv4 and, when the system offers it, IPv6
// (v6-only so both fit on one port). Null with error set when the port is
// taken or no socket could be made.
std::unique_ptr<UdpEndpoints> BindUdpEndpoints(std::uint16_t port, int& error);

// The system's own text for an error BindUdpEndpoints gave (errno values on
// POSIX, Winsock codes on Windows).
std::string SocketErrorText(int error);

}  // namespace orvanel
