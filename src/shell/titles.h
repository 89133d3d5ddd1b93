// Window titles: every visible title names the program, the image set and
// the build day. All functions are pure; callers pass IdentityText and stamps.
#pragma once
#include <string>

namespace orvanel {

inline constexpr const char* kUpdaterName = "Updater 2.7";
inline constexpr const char* kLoaderName = "Loader 1.0";
inline constexpr const char* kUpgradeName = "Upgrade 1.1";
inline constexpr const char* kLoaderNoPictureSuffix = "   -(N)-";

std::string LongTitle(const std::string& identityText, const std::string& buildDate);
std::string ShortTitle();
std::string LoaderCaption(const std::string& identityText, const std::string& buildDate);
std::string UpgradeCaption(const std::string& identityText, const std::string& buildDate);
std::string VersionListCaption(const std::string& identityLabel, const std::string& buildTime,
                               const std::string& buildDate);

}  // namespace orvanel
