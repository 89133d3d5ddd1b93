// The saved port setting: one text value per window variant, read when a
// front window is created and written when it closes. Nothing is kept in
// memory between calls.
#pragma once
#include <string>

#include "shell/settings_backend.h"

namespace orvanel {

inline constexpr const char* kPortSettingName = "com";

// "Software\Kestrin\Orvanel\" for 0 and any unknown index,
// "Software\Daltrex\Upgrade\" for 1, "Software\Fenwold\Loader\" for 2.
const char* SettingsKeyPath(int variantIndex);

// Empty when the key or value is missing, or the value is not readable text
// (where the registry object would have raised, the store reads empty).
std::string ReadSetting(SettingsBackend& backend, const std::string& valueName, int variantIndex);
// Creates the key when missing; a failed write (no rights) is silent.
void WriteSetting(SettingsBackend& backend, const std::string& valueName, const std::string& text,
                  int variantIndex);

// The same through the build's backend, made afresh for every call.
std::string ReadSetting(const std::string& valueName, int variantIndex);
void WriteSetting(const std::string& valueName, const std::string& text, int variantIndex);

}  // namespace orvanel
