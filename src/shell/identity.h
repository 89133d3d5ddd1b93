// The build's identity and the front window it selects.
#pragma once
#include <string>

namespace orvanel {

inline constexpr const char* kFallbackIdentity = "WUM15.4 00.04";

enum class WindowVariant { Updater = 0, Upgrade = 1, Loader = 2 };

// BuildIdentity, or the fallback when the build carries none. Never empty.
std::string IdentityText(const char* buildIdentity);

// Case-sensitive plain substring search, as every identity token test does.
bool ContainsToken(const std::string& text, const char* token);

// The variant chosen from the build identity (nullptr: no identity, Updater).
WindowVariant SelectWindowVariant(const char* buildIdentity);

// The settings-store index of a variant: Updater 0, Upgrade 1, Loader 2.
int VariantIndex(WindowVariant variant);

}  // namespace orvanel
