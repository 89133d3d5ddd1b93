#include <windows.h>

#include <vector>

#include "shell/settings_backend.h"

namespace orvanel {

namespace {

// Keys are given as "Software\Maker\Product\"; the registry calls want no
// leading or trailing separator.
std::string SubKey(const std::string& keyPath) {
  const auto first = keyPath.find_first_not_of('\\');
  if (first == std::string::npos) return std::string();
  const auto last = keyPath.find_last_not_of('\\');
  return keyPath.substr(first, last - first + 1);
}

class OpenKey {
 public:
  OpenKey() = default;
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

class RegistrySettingsBackend : public SettingsBackend {
 public:
  std::string ReadString(const std::string& keyPath, const std::string& valueName) override {
    OpenKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SubKey(keyPath).c_str(), 0, KEY_READ, key.Out()) !=
        ERROR_SUCCESS) {
      return std::string();
    }
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      return std::string();
    }
    // A value of another type would make a strict store throw and end
    // the program; it reads as empty here instead.
    if (type != REG_SZ || size == 0) return std::string();
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      return std::string();
    }
    // The stored data need not carry its terminator: stop at the first one or the size.
    data[size] = '\0';
    return std::string(data.data());
  }

  bool WriteString(const std::string& keyPath, const std::string& valueName,
                   const std::string& text) override {
    OpenKey key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, SubKey(keyPath).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.Out(),
                        nullptr) != ERROR_SUCCESS) {
      return false;
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return RegSetValueExA(key.Get(), valueName.c_str(), 0, REG_SZ, bytes,
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
  }
};

}  // namespace

std::unique_ptr<SettingsBackend> MakeSettingsBackend() {
  return std::make_unique<RegistrySettingsBackend>();
}

}  // namespace orvanel
