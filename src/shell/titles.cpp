/*
 * Builds the window titles by joining a program name or label with the caller's texts, which go in
 * exactly as passed; no state is kept.
 */
#include "shell/titles.h"

namespace orvanel {

std::string LongTitle(const std::string& identityText, const std::string& buildDate) {
  // The std::string comes first because two char pointers cannot be added.
  return std::string(kUpdaterName) + " - " + identityText + "   [ " + buildDate + " ]";
}

std::string ShortTitle() { return kUpdaterName; }

std::string LoaderCaption(const std::string& identityText, const std::string& buildDate) {
  return std::string(kLoaderName) + " -   " + identityText + "   - " + buildDate;
}

std::string UpgradeCaption(const std::string& identityText, const std::string& buildDate) {
  return std::string(kUpgradeName) + " -   " + identityText + "   - " + buildDate;
}

// With "A", "10:00" and "1 May" the result is "A   [ 10:00 - 1 May ]".
std::string VersionListCaption(const std::string& identityLabel, const std::string& buildTime,
                               const std::string& buildDate) {
  return identityLabel + "   [ " + buildTime + " - " + buildDate + " ]";
}

}  // namespace orvanel
