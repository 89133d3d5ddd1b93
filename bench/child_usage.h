// Runs a program to its end and reports its exit code and peak memory.
#pragma once
#include <string>
#include <vector>

namespace orvanel::bench {

struct ChildUsage {
  int exitCode = -1;
  long peakRssKiB = 0;
};

ChildUsage RunChild(const std::vector<std::string>& argv);

}  // namespace orvanel::bench
