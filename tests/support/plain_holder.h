// Another process that holds a device with a plain open(), no lock of any
// kind, as a terminal program or a modem prober does. Its command name is
// "plainholder"; it ends with the object.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace orvanel::testing {

class PlainHolder {
 public:
  explicit PlainHolder(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_NAME, "plainholder");
      const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
      const char state = fd >= 0 ? 'y' : 'n';
      (void)!write(ready[1], &state, 1);
      for (;;) pause();
    }
    close(ready[1]);
    char state = 'n';
    ok_ = pid_ > 0 && read(ready[0], &state, 1) == 1 && state == 'y';
    close(ready[0]);
  }
  ~PlainHolder() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool ok() const { return ok_; }
  int pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
};

}  // namespace orvanel::testing
