// The optional UDP endpoint that is handed the code of every final outcome.
// It holds its port open for the whole run (IPv4 and, where the system has
// it, IPv6), reads nothing and sends nothing: NotifyOutcome only keeps note.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "notify/udp_endpoint.h"

namespace orvanel {

inline constexpr std::uint16_t kNotifierPort = 3004;

class UdpNotifier {
 public:
  explicit UdpNotifier(std::uint16_t port = kNotifierPort);

  // Opens the endpoints; 0 on success, else the system's error number (the
  // port stays closed). A second call while active does nothing.
  int Start();
  bool Active() const { return endpoints_ != nullptr; }
  std::uint16_t Port() const { return port_; }

  void NotifyOutcome(std::uint8_t code);
  std::uint8_t LastOutcome() const { return lastOutcome_; }
  std::uint32_t OutcomeCount() const { return outcomeCount_; }

  std::uint8_t Reserved = 0;  // kept for layout parity; not used

 private:
  std::uint16_t port_;
  std::unique_ptr<UdpEndpoints> endpoints_;
  std::uint8_t lastOutcome_ = 0;
  std::uint32_t outcomeCount_ = 0;
};

struct NotifierStart {
  std::unique_ptr<UdpNotifier> notifier;  // null: not asked for, or failed
  int error = 0;                          // non-zero: the port could not be opened
};

// arguments: the command line after the program name. Starts a notifier only
// when the first argument is the "\P" switch.
NotifierStart StartUdpNotifier(const std::vector<std::string>& arguments,
                               std::uint16_t port = kNotifierPort);

// The text the front end shows when the port could not be opened.
std::string NotifierErrorText(std::uint16_t port, int error);

}  // namespace orvanel
