/*
 * Turns the build identity into a window variant by substring tests against fixed token lists,
 * tried in order, with Updater left when nothing matches. The fallback text serves IdentityText
 * alone; SelectWindowVariant takes the raw pointer and handles null itself.
 */
#include "shell/identity.h"

#include <cstring>

namespace orvanel {
namespace {

constexpr const char* kUpgradeTokens[] = {"QAJ", "QEW", "JOX", "BLANQ", "DRU", "MYF"};
constexpr const char* kLoaderExclusion = "KT700";
constexpr const char* kLoaderTokens[] = {"KT", "YOQ", "JUX", "XOBEK", "XOBEN", "Y.", "W.", "WY."};

template <std::size_t N>
bool ContainsAny(const std::string& text, const char* const (&tokens)[N]) {
  for (const char* token : tokens) {
    if (ContainsToken(text, token)) return true;
  }
  return false;
}

}  // namespace

std::string IdentityText(const char* buildIdentity) {
  if (buildIdentity == nullptr || buildIdentity[0] == '\0') return kFallbackIdentity;
  return buildIdentity;
}

bool ContainsToken(const std::string& text, const char* token) {
  return std::strstr(text.c_str(), token) != nullptr;
}

WindowVariant SelectWindowVariant(const char* buildIdentity) {
  if (buildIdentity == nullptr) return WindowVariant::Updater;
  const std::string identity = buildIdentity;
  if (ContainsAny(identity, kUpgradeTokens)) return WindowVariant::Upgrade;
  // The exclusion cancels the loader tokens only: "KT700" contains "KT" yet gives Updater, while
  // "KT700 DRU" has already returned Upgrade above.
  if (!ContainsToken(identity, kLoaderExclusion) && ContainsAny(identity, kLoaderTokens)) {
    return WindowVariant::Loader;
  }
  return WindowVariant::Updater;
}

int VariantIndex(WindowVariant variant) { return static_cast<int>(variant); }

}  // namespace orvanel
