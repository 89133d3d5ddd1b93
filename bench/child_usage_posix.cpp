/*
 * Spawns a program with its standard output discarded, waits for it and turns the kernel's
 * accounting for that child into the reported figures.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "child_usage.h"

extern char** environ;

namespace orvanel::bench {

ChildUsage RunChild(const std::vector<std::string>& argv) {
  ChildUsage usage;
  std::vector<char*> args;
  // The pointers borrow from argv, which must stay alive and unchanged until the spawn.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // There is no PATH search here, so args[0] must be a usable path.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return usage;

  int status = 0;
  rusage resources{};
  if (wait4(pid, &status, 0, &resources) != pid) return usage;
  // A child ended by a signal reports -1, the same as one that could not be started.
  usage.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  usage.peakRssKiB = resources.ru_maxrss;  // kilobytes on Linux
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  usage.cpuSeconds = seconds(resources.ru_utime) + seconds(resources.ru_stime);
  return usage;
}

}  // namespace orvanel::bench
