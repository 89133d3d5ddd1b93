// The registry backend of the port setting, with the seam its tests use.
// The value lives under HKEY_LOCAL_MACHINE where that can be written; a
// program running asInvoker as an ordinary user is refused there, so the
// value then goes to the same path under HKEY_CURRENT_USER, which is read
// first.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/settings_backend.h"

namespace orvanel {

// Opens (creating when missing) a key for writing; returns a Win32 error code.
using RegistryKeyCreator = std::function<LSTATUS(HKEY root, const std::string& subKey, HKEY* key)>;

struct RegistryRoots {
  HKEY machine = HKEY_LOCAL_MACHINE;
  HKEY user = HKEY_CURRENT_USER;
  RegistryKeyCreator createKey;  // null: RegCreateKeyExA with KEY_WRITE
};

std::unique_ptr<SettingsBackend> MakeRegistrySettingsBackend(RegistryRoots roots);

}  // namespace orvanel
