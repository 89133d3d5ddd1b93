// A pseudo-terminal whose master side is the simulated device's end of the
// cable. The slave is closed at once: the updater opens it by path, and the
// device never holds it, so the updater's exclusive lock works and a master
// read reports EIO (nobody attached) whenever no one has the slave open.
#pragma once
#include <string>

namespace orvanel::devsim {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // 0, or -errno. The line is raw and the master non-blocking.
  int Open();
  void CloseMaster();
  int Master() const { return master_; }
  const std::string& SlavePath() const { return slave_path_; }

 private:
  int master_ = -1;
  std::string slave_path_;
};

}  // namespace orvanel::devsim
