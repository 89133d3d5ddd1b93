/*
 * Answers the engine's lookups of planned failures: the first match in list order wins, and a
 * flood without bytes falls back to one 0xAA.
 */
#include "failure_plan.h"

namespace orvanel::devsim {

const Failure* FailurePlan::For(Failure::Kind kind, int index) const {
  for (const Failure& f : failures_)
    if (f.kind == kind && (index < 0 || f.frame == index)) return &f;
  return nullptr;
}

std::vector<std::uint8_t> FailurePlan::FloodBytes() const {
  const Failure* flood = For(Failure::Kind::kFlood);
  if (flood == nullptr) return {};
  return flood->bytes.empty() ? std::vector<std::uint8_t>{0xAA} : flood->bytes;
}

}  // namespace orvanel::devsim
