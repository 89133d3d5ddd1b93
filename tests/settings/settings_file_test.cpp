// The port setting over the per-user file tree (POSIX backend).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/env_override.h"

#include "support/temp_dir.h"
#include "shell/setting_number.h"
#include "shell/settings_store.h"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

// Gives each test its own tree and two ways into it: through the backend, and straight through the
// file system, so that a test can check or prepare what the backend stores.
class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(temp.path().empty()); }

  // Takes the key with forward slashes and no trailing one, unlike SettingsKeyPath: a key is a
  // folder under root and the value is a file in it.
  std::string ValuePath(const std::string& key, const std::string& value = "com") const {
    return root + "/" + key + "/" + value;
  }
  // Goes round the backend to store bytes it might not write itself. The parent folders come first
  // because ofstream creates none, and binary mode keeps the bytes unchanged.
  void Plant(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Members initialise in declaration order: root needs temp's path and backend needs root, so
  // these three must stay in this sequence.
  testing::TempDir temp;
  std::string root = temp.path() + "/config/orvanel/registry";  // parents missing at first
  std::unique_ptr<SettingsBackend> backend = MakeFileSettingsBackend(root);
};

TEST_F(FileStoreTest, MissingKeyReadsEmptyAndWritingCreatesIt) {
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 0), "");
  WriteSetting(*backend, kPortSettingName, "0", 0);
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 0), "0");
  // Reading the raw file shows that the stored form is the bare text, with no newline or
  // terminator added.
  std::ifstream file(ValuePath("Software/Kestrin/Orvanel"));
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "0");
}

TEST_F(FileStoreTest, RoundTripOverwritesAndLeavesNoTempFiles) {
  // The empty text goes last, so the folder listing below also shows that writing "" keeps the
  // value's file instead of removing it.
  for (const char* text : {"2", "-1", "11", ""}) {
    WriteSetting(*backend, kPortSettingName, text, 2);
    EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 2), text);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root + "/Software/Fenwold/Loader")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"com"});
}

TEST_F(FileStoreTest, VariantsKeepSeparatePorts) {
  WriteSetting(*backend, kPortSettingName, "4", 0);
  WriteSetting(*backend, kPortSettingName, "7", 2);
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 0), "4");
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 1), "");
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 2), "7");
  // Variant 9 has no key of its own and falls back to variant 0, hence "4".
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 9), "4");
}

TEST_F(FileStoreTest, ValuesThatAreNoTextReadEmpty) {
  const std::string path = ValuePath("Software/Kestrin/Orvanel");
  // The explicit length matters: without it the string would end at the NUL and plant a plain "1",
  // which is valid text.
  Plant(path, std::string("1\0\x07\xff", 4));
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 0), "");
  fs::remove(path);
  // Digits only, so it is the length alone that makes this value read as empty.
  Plant(path, std::string(100000, '1'));
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 0), "");
  fs::remove(path);
  fs::create_directories(path);  // a key where the value should be
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 0), "");
}

// The store hands text back untouched, leading blank included; turning " 7x" into 7 is
// ParseSettingNumber's work.
TEST_F(FileStoreTest, TextThatIsNoNumberIsKeptForTheCallerToConvert) {
  Plant(ValuePath("Software/Daltrex/Upgrade"), " 7x");
  EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 1), " 7x");
  EXPECT_EQ(ParseSettingNumber(ReadSetting(*backend, kPortSettingName, 1)), 7);
}

TEST_F(FileStoreTest, FailedWritesAreSilent) {
  const std::string path = ValuePath("Software/Kestrin/Orvanel");
  // A folder in the value's place makes the final rename fail. WriteString reports that as false,
  // while WriteSetting has no result to check, so the test looks at what is left on disk.
  fs::create_directories(path);
  EXPECT_FALSE(backend->WriteString(SettingsKeyPath(0), kPortSettingName, "3"));
  WriteSetting(*backend, kPortSettingName, "3", 0);
  EXPECT_TRUE(fs::is_directory(path));
  // The rename failed: its temporary file must not pile up beside the value.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"com"});

  // A root that cannot be a folder: a file stands in its way.
  Plant(temp.path() + "/blocked", "x");
  auto blocked = MakeFileSettingsBackend(temp.path() + "/blocked/registry");
  EXPECT_FALSE(blocked->WriteString(SettingsKeyPath(0), kPortSettingName, "3"));
  EXPECT_EQ(blocked->ReadString(SettingsKeyPath(0), kPortSettingName), "");
}

// A ".." is refused in the key path as well as in the value name, and so is an empty value name.
TEST_F(FileStoreTest, NamesCannotLeaveTheTree) {
  EXPECT_FALSE(backend->WriteString("Software\\..\\..\\escape\\", "com", "1"));
  EXPECT_FALSE(backend->WriteString(SettingsKeyPath(0), "../com", "1"));
  EXPECT_FALSE(backend->WriteString(SettingsKeyPath(0), "", "1"));
  EXPECT_FALSE(fs::exists(temp.path() + "/config/escape"));
}

using testing::EnvOverride;

// WriteSetting and ReadSetting without a backend argument find their root from the environment.
// The blocks change it within one process, so a root remembered from the first call would fail the
// later ones.
TEST_F(FileStoreTest, DefaultRootFollowsTheEnvironment) {
  {
    EnvOverride config("ORVANEL_CONFIG_ROOT", root.c_str());
    WriteSetting(kPortSettingName, "5", 0);  // the build's backend
    EXPECT_EQ(ReadSetting(*backend, kPortSettingName, 0), "5");
  }
  {
    EnvOverride config("ORVANEL_CONFIG_ROOT", nullptr);
    EnvOverride xdg("XDG_CONFIG_HOME", (temp.path() + "/xdg").c_str());
    WriteSetting(kPortSettingName, "6", 1);
    EXPECT_TRUE(fs::exists(temp.path() + "/xdg/orvanel/registry/Software/Daltrex/Upgrade/com"));
    EXPECT_EQ(ReadSetting(kPortSettingName, 1), "6");
  }
  // Unset, or relative (which the XDG rules say to ignore): the home folder's.
  for (const char* relative : {static_cast<const char*>(nullptr), "xdg-relative"}) {
    SCOPED_TRACE(relative ? relative : "(unset)");
    EnvOverride config("ORVANEL_CONFIG_ROOT", nullptr);
    EnvOverride xdg("XDG_CONFIG_HOME", relative);
    EnvOverride home("HOME", (temp.path() + "/home").c_str());
    const std::string value = temp.path() + "/home/.config/orvanel/registry/Software/Fenwold/Loader/com";
    // Both passes expect the same file, so one left by the first pass would let the second succeed
    // without writing anything.
    fs::remove(value);
    WriteSetting(kPortSettingName, "8", 2);
    EXPECT_TRUE(fs::exists(value));
  }
  EXPECT_FALSE(fs::exists("xdg-relative"));
  // Clears the folder even when the check above has failed, so that it cannot disturb the next
  // run.
  fs::remove_all("xdg-relative");
}

}  // namespace
}  // namespace orvanel
