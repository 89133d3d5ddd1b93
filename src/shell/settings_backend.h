// Where the saved port lives. Win32 (settings_backend_win32.cpp): the
// registry under HKEY_LOCAL_MACHINE, or HKEY_CURRENT_USER where the machine
// key may not be written. POSIX (settings_backend_posix.cpp): a
// per-user folder tree mirroring the key path, one file per value.
// Key paths look like "Software\Kestrin\Orvanel\" (backslashes, trailing one).
#pragma once
#include <memory>
#include <string>

namespace orvanel {

class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  // The string value under the key; empty when the key or value is missing,
  // of another type or unreadable. Opens nothing it creates; never throws.
  virtual std::string ReadString(const std::string& keyPath, const std::string& valueName) = 0;
  // Writes the string value, creating the key when missing. False when it
  // could not be written (no rights); the store stays silent about it.
  virtual bool WriteString(const std::string& keyPath, const std::string& valueName,
                           const std::string& text) = 0;
};

// The build's backend (registry on Windows, file tree on POSIX).
std::unique_ptr<SettingsBackend> MakeSettingsBackend();

// POSIX builds only: the file tree under root. An empty root means
// $ORVANEL_CONFIG_ROOT, else $XDG_CONFIG_HOME/orvanel/registry, else
// ~/.config/orvanel/registry.
std::unique_ptr<SettingsBackend> MakeFileSettingsBackend(const std::string& root);

}  // namespace orvanel
