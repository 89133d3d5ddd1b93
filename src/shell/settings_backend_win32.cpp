#include "shell/settings_backend_win32.h"

#include <vector>

#include "shell/wide_text_win32.h"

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

LSTATUS CreateForWriting(HKEY root, const std::string& subKey, HKEY* key) {
  return RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                         nullptr, key, nullptr);
}

// Empty when the key or value is missing or not a string. Read wide: a path
// outside the ANSI code page (the `log` value) would come back as another.
bool ReadFrom(HKEY root, const std::string& subKey, const std::string& valueName,
              std::string& text) {
  OpenKey key;
  if (RegOpenKeyExW(root, WideFromUtf8(subKey).c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS) {
    return false;
  }
  const std::wstring name = WideFromUtf8(valueName);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return false;
  }
  // A value of another type would make a strict store throw and end the
  // program; it reads as empty here instead.
  if (type != REG_SZ) return false;
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
  if (size > 0 && (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS ||
                   type != REG_SZ)) {
    return false;
  }
  // The stored data need not carry its terminator: stop at the first one or the size.
  data[size / sizeof(wchar_t)] = L'\0';
  text = Utf8FromWide(data.data());
  return true;
}

class RegistrySettingsBackend : public SettingsBackend {
 public:
  explicit RegistrySettingsBackend(RegistryRoots roots) : roots_(std::move(roots)) {
    if (!roots_.createKey) roots_.createKey = CreateForWriting;
  }

  std::string ReadString(const std::string& keyPath, const std::string& valueName) override {
    const std::string subKey = SubKey(keyPath);
    std::string text;
    // The user's own copy exists only when the machine-wide write was refused.
    if (ReadFrom(roots_.user, subKey, valueName, text)) return text;
    ReadFrom(roots_.machine, subKey, valueName, text);
    return text;
  }

  bool WriteString(const std::string& keyPath, const std::string& valueName,
                   const std::string& text) override {
    const std::string subKey = SubKey(keyPath);
    if (WriteTo(roots_.machine, subKey, valueName, text)) {
      ForgetUserCopy(subKey, valueName);  // it would shadow the value just written
      return true;
    }
    return WriteTo(roots_.user, subKey, valueName, text);
  }

 private:
  bool WriteTo(HKEY root, const std::string& subKey, const std::string& valueName,
               const std::string& text) {
    OpenKey key;
    if (roots_.createKey(root, subKey, key.Out()) != ERROR_SUCCESS) return false;
    const std::wstring wide = WideFromUtf8(text);
    const auto* bytes = reinterpret_cast<const BYTE*>(wide.c_str());
    return RegSetValueExW(key.Get(), WideFromUtf8(valueName).c_str(), 0, REG_SZ, bytes,
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

  void ForgetUserCopy(const std::string& subKey, const std::string& valueName) {
    OpenKey key;
    if (RegOpenKeyExA(roots_.user, subKey.c_str(), 0, KEY_SET_VALUE, key.Out()) != ERROR_SUCCESS) {
      return;
    }
    RegDeleteValueA(key.Get(), valueName.c_str());
  }

  RegistryRoots roots_;
};

}  // namespace

std::unique_ptr<SettingsBackend> MakeRegistrySettingsBackend(RegistryRoots roots) {
  return std::make_unique<RegistrySettingsBackend>(std::move(roots));
}

std::unique_ptr<SettingsBackend> MakeSettingsBackend() {
  return MakeRegistrySettingsBackend(RegistryRoots());
}

}  // namespace orvanel
