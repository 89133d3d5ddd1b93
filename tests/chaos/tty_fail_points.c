/* Preloaded in front of libfiu's own libraries by scripts/chaos-tests.
 *
 * 1. Failure points for the calls that libfiu's POSIX preload library leaves
 *    out (ioctl, the tc* line calls, and ppoll, which the reply wait uses),
 *    so that fiu-run fails them like read or poll. Whether a call fails is libfiu's decision (its
 *    random draw from FIU_PRNG_SEED); this library only asks it.
 * 2. A tally of the faults libfiu injected, point by point, kept in a shared
 *    file mapping named by CHAOS_FAULT_TALLY so that it survives a crash. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

/* The tally's slots; the driver reads them in this order. */
static const char *const kPoints[] = {
    "posix/io/rw/read",       "posix/io/rw/write",      "posix/io/net/poll",
    "posix/io/oc/open",       "posix/io/sync/fsync",    "posix/io/tty/ioctl",
    "posix/io/tty/tcgetattr", "posix/io/tty/tcsetattr", "posix/io/tty/tcflush",
    "posix/io/tty/tcdrain",   "posix/io/rw/read/reduce", "posix/io/rw/write/reduce",
};
enum { kPointCount = sizeof kPoints / sizeof kPoints[0], kOther = kPointCount };

static uint64_t *tally;

/* Raw system calls: the tally must not pass through the calls being failed. */
__attribute__((constructor)) static void open_tally(void) {
  const char *path = getenv("CHAOS_FAULT_TALLY");
  if (path == NULL) return;
  const long fd = syscall(SYS_openat, AT_FDCWD, path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const size_t size = (kPointCount + 1) * sizeof(uint64_t);
  if (syscall(SYS_ftruncate, fd, size) == 0) {
    void *map = (void *)syscall(SYS_mmap, NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) tally = map;
  }
  syscall(SYS_close, fd);
}

static void count(const char *name) {
  if (tally == NULL) return;
  size_t slot = kOther;
  for (size_t i = 0; i < kPointCount; ++i) {
    if (strcmp(name, kPoints[i]) == 0) slot = i;
  }
  __atomic_fetch_add(&tally[slot], 1, __ATOMIC_RELAXED);
}

/* libfiu's preload libraries ask libfiu through this call; counting here sees
 * every fault injected, theirs and ours. */
int fiu_fail(const char *name) {
  static int (*real)(const char *);
  if (real == NULL) real = (int (*)(const char *))dlsym(RTLD_NEXT, "fiu_fail");
  const int fail = real(name);
  if (fail) count(name);
  return fail;
}

void *fiu_failinfo(void);

/* The errno of a failing call: libfiu's failinfo when one was given. */
static int failed(void) {
  const intptr_t info = (intptr_t)fiu_failinfo();
  errno = info != 0 ? (int)info : EIO;
  return -1;
}

static void *next_symbol(const char *name) { return dlsym(RTLD_NEXT, name); }

int ioctl(int fd, unsigned long request, ...) {
  static int (*real)(int, unsigned long, void *);
  va_list args;
  va_start(args, request);
  void *argument = va_arg(args, void *);
  va_end(args);
  if (fiu_fail("posix/io/tty/ioctl")) return failed();
  if (real == NULL) real = (int (*)(int, unsigned long, void *))next_symbol("ioctl");
  return real(fd, request, argument);
}

/* Under poll's own point: to the updater both are the same wait. */
int ppoll(struct pollfd *fds, nfds_t count, const struct timespec *timeout, const sigset_t *mask) {
  static int (*real)(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *);
  if (fiu_fail("posix/io/net/poll")) return failed();
  if (real == NULL) {
    real = (int (*)(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *))next_symbol("ppoll");
  }
  return real(fds, count, timeout, mask);
}

int tcgetattr(int fd, struct termios *tio) {
  static int (*real)(int, struct termios *);
  if (fiu_fail("posix/io/tty/tcgetattr")) return failed();
  if (real == NULL) real = (int (*)(int, struct termios *))next_symbol("tcgetattr");
  return real(fd, tio);
}

int tcsetattr(int fd, int when, const struct termios *tio) {
  static int (*real)(int, int, const struct termios *);
  if (fiu_fail("posix/io/tty/tcsetattr")) return failed();
  if (real == NULL) real = (int (*)(int, int, const struct termios *))next_symbol("tcsetattr");
  return real(fd, when, tio);
}

int tcflush(int fd, int queue) {
  static int (*real)(int, int);
  if (fiu_fail("posix/io/tty/tcflush")) return failed();
  if (real == NULL) real = (int (*)(int, int))next_symbol("tcflush");
  return real(fd, queue);
}

int tcdrain(int fd) {
  static int (*real)(int);
  if (fiu_fail("posix/io/tty/tcdrain")) return failed();
  if (real == NULL) real = (int (*)(int))next_symbol("tcdrain");
  return real(fd);
}
