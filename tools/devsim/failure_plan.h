// The failures a simulated device plays in a run, looked up by kind and by
// the number of the frame they belong to.
#pragma once
#include <cstdint>
#include <vector>

#include "config.h"

namespace orvanel::devsim {

class FailurePlan {
 public:
  explicit FailurePlan(std::vector<Failure> failures) : failures_(std::move(failures)) {}

  // The failure of this kind planned for frame `index`; any frame when index < 0.
  const Failure* For(Failure::Kind kind, int index = -1) const;
  // What a flood sends for as long as the line is up; empty without one.
  std::vector<std::uint8_t> FloodBytes() const;

 private:
  std::vector<Failure> failures_;
};

}  // namespace orvanel::devsim
