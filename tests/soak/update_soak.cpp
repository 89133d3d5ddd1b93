// Updates one after another in one process, as a production line runs them,
// each on a fresh simulated device: the Upgrade window's START through the
// flow on fake views ("start"), or the command-line updater ("cli"). Prints
// resident memory, open descriptors and threads every 50 updates and fails
// when an update fails or they grow by more than a small fixed allowance.
//
//   orvanel-update-soak start|cli [UPDATES [EVERY]]   (500 updates, figures every 50)
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "config.h"
#include "device.h"
#include "front/fake_views.h"
#include "support/sim_devices.h"

namespace orvanel::soak {
namespace {

// Growth allowed from the first sample to the last: allocator and page-cache
// noise, never a leak that grows with the number of updates.
constexpr long kRssAllowanceKb = 4096;
constexpr long kDescriptorAllowance = 0;
constexpr long kThreadAllowance = 0;

struct Sample {
  int updates = 0;
  long rssKb = 0;
  long descriptors = 0;
  long threads = 0;
};

long StatusField(const char* name) {
  std::ifstream in("/proc/self/status");
  const std::string prefix = std::string(name) + ":";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return -1;
}

long OpenDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  long count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count - 1;  // the directory's own descriptor
}

Sample Measure(int updates) {
  return {updates, StatusField("VmRSS"), OpenDescriptors(), StatusField("Threads")};
}

bool AllWritten(const devsim::Device& device) {
  return device.Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); });
}

// One update: true when the device took the whole image.
using Update = std::function<bool(devsim::Device&)>;

// START on the Upgrade window, which loops over every controller of the chain.
class StartLoop {
 public:
  StartLoop() {
    fronttest::FlowOptions options;
    options.identity = chain_.Set().buildIdentity;
    options.imageSet = &chain_.Set();
    options.portPaths = [this](int index) { return index == 0 ? path_ : std::string(); };
    rig_ = std::make_unique<fronttest::FlowRig>(options);
  }
  bool operator()(devsim::Device& device) {
    path_ = device.SlavePath();
    (*rig_)->Form5->Button1Click();
    const auto& panels = rig_->forms.upgrade.statusBar1.panels;
    const auto outcome = panels.find(1);
    return outcome != panels.end() && outcome->second == "Program OK" && AllWritten(device);
  }

 private:
  testing::ChainImageSet chain_;
  std::string path_;
  std::unique_ptr<fronttest::FlowRig> rig_;
};

// orvanel-cli in-process, with its service record, as the line's script calls it.
class CliLoop {
 public:
  explicit CliLoop(std::string logPath) : logPath_(std::move(logPath)) {}
  bool operator()(devsim::Device& device) {
    std::ostringstream out, err;
    cli::CliEnvironment env;
    env.out = &out;
    env.err = &err;
    env.imageSet = &TestImageSet();
    const int code = cli::RunCli({"--port", device.SlavePath(), "--quiet", "--log", logPath_}, env);
    if (code != 0) std::fprintf(stderr, "soak: exit %d: %s\n", code, err.str().c_str());
    return code == 0 && AllWritten(device);
  }

 private:
  std::string logPath_;
};

void Print(const char* mode, const Sample& s) {
  std::printf("soak %s: %4d updates  rss %6ld kB  descriptors %3ld  threads %2ld\n", mode, s.updates,
              s.rssKb, s.descriptors, s.threads);
  std::fflush(stdout);
}

bool Flat(const char* mode, const Sample& first, const Sample& last) {
  const long rss = last.rssKb - first.rssKb;
  const long fds = last.descriptors - first.descriptors;
  const long threads = last.threads - first.threads;
  std::printf("soak %s: growth from update %d to %d: rss %+ld kB (allowed %ld), descriptors %+ld "
              "(allowed %ld), threads %+ld (allowed %ld)\n",
              mode, first.updates, last.updates, rss, kRssAllowanceKb, fds, kDescriptorAllowance,
              threads, kThreadAllowance);
  return rss <= kRssAllowanceKb && fds <= kDescriptorAllowance && threads <= kThreadAllowance;
}

int Soak(const char* mode, int updates, int every, const Update& update,
         const devsim::DeviceConfig& config) {
  std::vector<Sample> samples;
  for (int n = 1; n <= updates; ++n) {
    devsim::Device device(config);
    if (device.Start() != 0) {
      std::fprintf(stderr, "soak %s: no pseudo-terminal\n", mode);
      return 2;
    }
    if (!update(device)) {
      std::fprintf(stderr, "soak %s: update %d failed\n", mode, n);
      return 1;
    }
    device.Stop();
    if (n == 1 || n % every == 0 || n == updates) {
      samples.push_back(Measure(n));
      Print(mode, samples.back());
    }
  }
  // The first updates fill the allocator's pools and the caches: growth counts
  // from the first regular sample.
  const Sample& base = samples.size() > 2 ? samples[1] : samples.front();
  return Flat(mode, base, samples.back()) ? 0 : 1;
}

}  // namespace
}  // namespace orvanel::soak

int main(int argc, char** argv) {
  using namespace orvanel::soak;
  const std::string mode = argc > 1 ? argv[1] : "";
  const int updates = argc > 2 ? std::atoi(argv[2]) : 500;
  const int every = argc > 3 ? std::atoi(argv[3]) : 50;
  if ((mode != "start" && mode != "cli") || updates < 2 || every < 1) {
    std::fprintf(stderr, "usage: orvanel-update-soak start|cli [UPDATES >= 2 [EVERY]]\n");
    return 64;
  }
  if (mode == "start") {
    StartLoop loop;
    return Soak("start", updates, every, std::ref(loop), orvanel::testing::Chain26K80And25K80());
  }
  orvanel::testing::TempDir folder;
  CliLoop loop(folder.path() + "/service.log");
  return Soak("cli", updates, every, std::ref(loop), orvanel::testing::Device26K80());
}
