// Another process that holds a device with a plain open(), no lock of any
// kind, as a terminal program or a modem prober does. Its command name is
// "plainholder"; it ends with the object.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace orvanel::testing {

class PlainHolder {
 public:
  // OnCue: the process starts now but opens only at OpenNow(), so it can
  // arrive at a chosen moment without inheriting what the test opened since.
  enum Start { AtOnce, OnCue };

  explicit PlainHolder(const std::string& path, Start start = AtOnce) {
    int cue[2];
    if (pipe(cue) != 0) return;
    if (pipe(ready_) != 0) {
      close(cue[0]);
      close(cue[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_NAME, "plainholder");
      CloseInherited(cue[0], ready_[1]);
      char go = 0;
      if (start == OnCue) (void)!read(cue[0], &go, 1);
      const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
      const char state = fd >= 0 ? 'y' : 'n';
      (void)!write(ready_[1], &state, 1);
      for (;;) pause();
    }
    close(cue[0]);
    close(ready_[1]);
    cue_ = cue[1];
    if (start == AtOnce) OpenNow();
  }
  ~PlainHolder() {
    Stop();
    if (cue_ >= 0) close(cue_);
    if (ready_[0] >= 0) close(ready_[0]);
  }
  PlainHolder(const PlainHolder&) = delete;
  PlainHolder& operator=(const PlainHolder&) = delete;

  // Returns once the process has the device open (or failed to open it).
  bool OpenNow() {
    const char go = 'g';
    char state = 'n';
    ok_ = pid_ > 0 && write(cue_, &go, 1) == 1 && read(ready_[0], &state, 1) == 1 && state == 'y';
    return ok_;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool ok() const { return ok_; }
  int pid() const { return pid_; }

 private:
  // A descriptor inherited from the test (the pty's own slave, say) would make
  // the process a holder before it opens anything. Raw system calls only: the
  // test program may have threads, so the child must not allocate.
  static void CloseInherited(int keepA, int keepB) {
    const unsigned low = static_cast<unsigned>(std::min(keepA, keepB));
    const unsigned high = static_cast<unsigned>(std::max(keepA, keepB));
    if (low > 3) syscall(SYS_close_range, 3u, low - 1, 0u);
    if (high > low + 1) syscall(SYS_close_range, low + 1, high - 1, 0u);
    syscall(SYS_close_range, high + 1, ~0u, 0u);
  }

  pid_t pid_ = -1;
  int cue_ = -1;
  int ready_[2] = {-1, -1};
  bool ok_ = false;
};

}  // namespace orvanel::testing
