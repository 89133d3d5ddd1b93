// Build identities of the test image set, one per front window variant.
#pragma once

namespace orvanel::testing {

inline constexpr const char* kUpdaterIdentity = "TESTSET 09.99.00";
inline constexpr const char* kUpgradeIdentity = "DRU_LINE 02.01.00";
inline constexpr const char* kLoaderIdentity = "YOQ_RAZU 01.14.00";

}  // namespace orvanel::testing
