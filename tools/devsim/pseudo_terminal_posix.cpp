/*
 * Opens a pty pair, makes it raw, closes the slave and keeps the non-blocking master, which Open
 * stores only once the pair exists.
 */
#include "pseudo_terminal.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace orvanel::devsim {

PseudoTerminal::~PseudoTerminal() { CloseMaster(); }

int PseudoTerminal::Open() {
  CloseMaster();
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return -errno;
  // Raw before anyone writes: otherwise early bytes echo and CR turns into CR LF.
  termios tio{};
  if (tcgetattr(master, &tio) == 0) {
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
  }
  ::close(slave);
  const int flags = fcntl(master, F_GETFL);
  fcntl(master, F_SETFL, flags | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  master_ = master;
  slave_path_ = name;
  return 0;
}

void PseudoTerminal::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  // The reset makes a second call harmless; otherwise the destructor could close a descriptor
  // number that was since reused.
  master_ = -1;
}

}  // namespace orvanel::devsim
