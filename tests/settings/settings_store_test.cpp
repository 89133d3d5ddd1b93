// The store's part on every platform: which key and value reach the backend.
#include <map>

#include <gtest/gtest.h>

#include "shell/settings_store.h"

namespace orvanel {
namespace {

// An index outside 0 to 2, on either side, gets variant 0's path. Each path ends in a backslash.
TEST(SettingsKeys, OneKeyPathPerVariant) {
  EXPECT_STREQ(SettingsKeyPath(0), "Software\\Kestrin\\Orvanel\\");
  EXPECT_STREQ(SettingsKeyPath(1), "Software\\Daltrex\\Upgrade\\");
  EXPECT_STREQ(SettingsKeyPath(2), "Software\\Fenwold\\Loader\\");
  EXPECT_STREQ(SettingsKeyPath(3), SettingsKeyPath(0));
  EXPECT_STREQ(SettingsKeyPath(-1), SettingsKeyPath(0));
}

// Keeps values in a flat map under key path, "|" and value name, so a test can compare everything
// that was stored at once and see the exact strings the store passed on.
class MemoryBackend final : public SettingsBackend {
 public:
  std::string ReadString(const std::string& keyPath, const std::string& valueName) override {
    // Uses find because operator[] would add an empty entry for each missing value that is read.
    auto found = values.find(keyPath + "|" + valueName);
    return found == values.end() ? std::string() : found->second;
  }
  bool WriteString(const std::string& keyPath, const std::string& valueName, const std::string& text) override {
    if (!writable) return false;
    values[keyPath + "|" + valueName] = text;
    return true;
  }
  std::map<std::string, std::string> values;
  bool writable = true;
};

TEST(SettingsStore, EachVariantReadsAndWritesItsOwnKey) {
  MemoryBackend backend;
  WriteSetting(backend, kPortSettingName, "2", 0);
  WriteSetting(backend, kPortSettingName, "-1", 1);
  WriteSetting(backend, kPortSettingName, "11", 2);
  // Comparing the whole map also catches a write that lands under an extra key.
  EXPECT_EQ(backend.values, (std::map<std::string, std::string>{
                                {"Software\\Daltrex\\Upgrade\\|com", "-1"},
                                {"Software\\Fenwold\\Loader\\|com", "11"},
                                {"Software\\Kestrin\\Orvanel\\|com", "2"},
                            }));
  EXPECT_EQ(ReadSetting(backend, kPortSettingName, 2), "11");
  // Variant 5 shares variant 0's key, so it reads the "2" written there.
  EXPECT_EQ(ReadSetting(backend, kPortSettingName, 5), "2");
  EXPECT_EQ(ReadSetting(backend, "other", 0), "");
}

TEST(SettingsStore, RefusedWriteKeepsTheOldValue) {
  MemoryBackend backend;
  WriteSetting(backend, kPortSettingName, "3", 0);
  backend.writable = false;
  // The refusal does not reach the caller, so reading the old "3" back is the evidence.
  WriteSetting(backend, kPortSettingName, "9", 0);
  EXPECT_EQ(ReadSetting(backend, kPortSettingName, 0), "3");
}

}  // namespace
}  // namespace orvanel
