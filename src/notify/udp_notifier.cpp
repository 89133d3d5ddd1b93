/*
 * Opens the UDP port when the command line asks for it and keeps the last outcome code with a
 * count. StartUdpNotifier hands over a notifier only after Start succeeded: null with error 0
 * means not asked for, null with another error means the bind failed.
 */
#include "notify/udp_notifier.h"

#include "shell/command_line.h"

namespace orvanel {

UdpNotifier::UdpNotifier(std::uint16_t port) : port_(port) {}

int UdpNotifier::Start() {
  // A failed start leaves endpoints_ null, so Start may be called again to retry.
  if (endpoints_) return 0;
  int error = 0;
  endpoints_ = BindUdpEndpoints(port_, error);
  return endpoints_ ? 0 : error;
}

void UdpNotifier::NotifyOutcome(std::uint8_t code) {
  lastOutcome_ = code;
  ++outcomeCount_;
}

NotifierStart StartUdpNotifier(const std::vector<std::string>& arguments, std::uint16_t port) {
  NotifierStart result;
  if (!IsNotifierSwitch(arguments)) return result;
  auto notifier = std::make_unique<UdpNotifier>(port);
  result.error = notifier->Start();
  if (result.error == 0) result.notifier = std::move(notifier);
  return result;
}

std::string NotifierErrorText(std::uint16_t port, int error) {
  return "Could not bind socket on UDP port " + std::to_string(port) + ": " + SocketErrorText(error);
}

}  // namespace orvanel
