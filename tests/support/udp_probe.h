// Test-side view of UDP ports: is a port taken, on which family.
#pragma once
#include <cstdint>

namespace orvanel::testing {

enum class Family { IPv4, IPv6 };

// True when binding the wildcard address of the family on the port fails
// because someone holds it.
bool PortTaken(std::uint16_t port, Family family = Family::IPv4);
bool IPv6Available();

// Holds a port on IPv4 for its lifetime (a second program in the way).
class PortHolder {
 public:
  explicit PortHolder(std::uint16_t port);
  ~PortHolder();
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool Holding() const { return holding_; }

 private:
  int fd_ = -1;
  bool holding_ = false;
};

// A UDP port that was free a moment ago.
std::uint16_t FreePort();
// Sends a datagram to the loopback address.
bool SendDatagram(std::uint16_t port, const void* data, int size);

}  // namespace orvanel::testing
