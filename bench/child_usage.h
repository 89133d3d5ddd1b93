// Runs a program to its end and reports its exit code, peak memory and CPU time.
#pragma once
#include <string>
#include <vector>

namespace orvanel::bench {

struct ChildUsage {
  int exitCode = -1;
  long peakRssKiB = 0;
  double cpuSeconds = 0;  // user + system
};

ChildUsage RunChild(const std::vector<std::string>& argv);

}  // namespace orvanel::bench
