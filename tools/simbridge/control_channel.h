// Reads text commands, one a line, from a FIFO without ever blocking the
// simulation. Writers may come and go.
#pragma once
#include <string>
#include <vector>

namespace orvanel::simbridge {

class ControlChannel {
 public:
  ControlChannel() = default;
  ~ControlChannel();
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;

  // 0 or -errno; the FIFO is created when missing.
  int Open(const std::string& path);
  // Complete lines received since the last call.
  std::vector<std::string> TakeLines();

 private:
  int fd_ = -1;
  std::string partial_;
};

}  // namespace orvanel::simbridge
