/*
 * Maps a variant index to its key path and passes single reads and writes to a backend. The forms
 * without a backend argument make one, delegate to the others and drop it; if none could be made,
 * reads give empty text and writes do nothing.
 */
#include "shell/settings_store.h"

namespace orvanel {

const char* SettingsKeyPath(int variantIndex) {
  switch (variantIndex) {
    case 1: return "Software\\Daltrex\\Upgrade\\";
    case 2: return "Software\\Fenwold\\Loader\\";
    default: return "Software\\Kestrin\\Orvanel\\";
  }
}

std::string ReadSetting(SettingsBackend& backend, const std::string& valueName, int variantIndex) {
  return backend.ReadString(SettingsKeyPath(variantIndex), valueName);
}

void WriteSetting(SettingsBackend& backend, const std::string& valueName, const std::string& text,
                  int variantIndex) {
  // A false result ends here; a caller can learn of a failed write only by reading the value back.
  backend.WriteString(SettingsKeyPath(variantIndex), valueName, text);
}

std::string ReadSetting(const std::string& valueName, int variantIndex) {
  const auto backend = MakeSettingsBackend();
  return backend ? ReadSetting(*backend, valueName, variantIndex) : std::string();
}

void WriteSetting(const std::string& valueName, const std::string& text, int variantIndex) {
  const auto backend = MakeSettingsBackend();
  if (backend) WriteSetting(*backend, valueName, text, variantIndex);
}

}  // namespace orvanel
