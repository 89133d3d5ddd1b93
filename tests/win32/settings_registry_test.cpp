// The registry backend of the port setting, on a key of this test process.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "shell/settings_backend.h"
#include "shell/settings_backend_win32.h"
#include "shell/settings_store.h"
#include "shell/wide_text_win32.h"

namespace orvanel {
namespace {

// Checks a registry-backed settings store by writing through one side and reading through the
// other: backend calls are compared with direct Windows registry calls on the same key. SetUp
// derives a key path from the process id, so test processes running together don't share keys, and
// TearDown removes that subtree from both hives. UserOnlyBackend stands in for an account without
// machine rights, while StoreRaw and RawString bypass the backend to plant and inspect values. The
// last test goes through the store's free functions on the real variant keys, so it cleans up by
// itself.
class RegistrySettings : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = "Software\\OrvanelTests\\" + std::to_string(GetCurrentProcessId());
    keyPath_ = parent_ + "\\Port\\";
    backend_ = MakeSettingsBackend();
  }
  void TearDown() override {
    // A refused machine write lands under the current user, so both hives need clearing. The
    // results are ignored because a test may have created nothing in one or both.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, parent_.c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, parent_.c_str());
  }

  // An ordinary user's view: the machine-wide key may be read but not written.
  static std::unique_ptr<SettingsBackend> UserOnlyBackend(int* machineAttempts = nullptr) {
    RegistryRoots roots;
    // The refusal is simulated before any registry call, so it holds even when the tests run with
    // full rights. The counter is captured as a pointer and must outlive the backend.
    roots.createKey = [machineAttempts](HKEY root, const std::string& subKey, HKEY* key) -> LSTATUS {
      if (root == HKEY_LOCAL_MACHINE) {
        if (machineAttempts != nullptr) ++*machineAttempts;
        return ERROR_ACCESS_DENIED;
      }
      return RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key,
                             nullptr);
    };
    return MakeRegistrySettingsBackend(roots);
  }

  std::string RawString(HKEY root) {
    char data[16] = {};
    DWORD size = sizeof(data);
    if (RegGetValueA(root, (parent_ + "\\Port").c_str(), "com", RRF_RT_REG_SZ, nullptr, data,
                     &size) != ERROR_SUCCESS) {
      return "<none>";
    }
    return data;
  }

  // Stores a value the way another program might have left it.
  void StoreRaw(DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // A fatal assertion needs a void function and leaves only this helper; the calling test
    // carries on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (parent_ + "\\Port").c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "com", 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::string parent_;
  std::string keyPath_;
  std::unique_ptr<SettingsBackend> backend_;
};

TEST_F(RegistrySettings, MissingKeyReadsEmptyAndIsNotCreated) {
  EXPECT_EQ(backend_->ReadString(keyPath_, "com"), "");
  HKEY key = nullptr;
  // Opening the parent rather than "Port" shows that the read created neither level.
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, parent_.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(RegistrySettings, WriteCreatesTheKeyAndReadsBack) {
  ASSERT_TRUE(backend_->WriteString(keyPath_, "com", "11"));
  EXPECT_EQ(backend_->ReadString(keyPath_, "com"), "11");
  ASSERT_TRUE(backend_->WriteString(keyPath_, "com", "-1"));
  EXPECT_EQ(backend_->ReadString(keyPath_, "com"), "-1");
  // The key exists by now, so this covers a missing value, not a missing key.
  EXPECT_EQ(backend_->ReadString(keyPath_, "other"), "");
}

// A `log` path outside the ANSI code page, as regedit stores it (UTF-16),
// reads as its UTF-8, and a UTF-8 one is stored as regedit shows it.
TEST_F(RegistrySettings, TextOutsideTheAnsiCodePageKeepsItsCharacters) {
  const std::wstring wide = L"C:\\\u0436\u0443\u0440\u043d\u0430\u043b-caf\u00e9.jsonl";
  const std::string utf8 = "C:\\\xd0\xb6\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb-caf\xc3\xa9.jsonl";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (parent_ + "\\Port").c_str(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size is in bytes and includes the terminator: 20 characters give (20 + 1) * 2 = 42.
  EXPECT_EQ(RegSetValueExW(key, L"log", 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                           static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(backend_->ReadString(keyPath_, "log"), utf8);

  ASSERT_TRUE(backend_->WriteString(keyPath_, "copy", utf8));
  wchar_t stored[64] = {};
  DWORD size = sizeof(stored);
  // The wide call returns the stored UTF-16 directly; an ANSI read would convert it and could lose
  // the characters under test.
  ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, WideFromUtf8(parent_ + "\\Port").c_str(), L"copy",
                         RRF_RT_REG_SZ, nullptr, stored, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(stored), wide);
}

TEST_F(RegistrySettings, StoredAsPlainStringValue) {
  ASSERT_TRUE(backend_->WriteString(keyPath_, "com", "2"));
  char data[16] = {};
  DWORD size = sizeof(data);
  DWORD type = 0;
  // Any type is accepted here so that a wrong one shows up in the type check below instead of as a
  // failed read.
  ASSERT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, (parent_ + "\\Port").c_str(), "com", RRF_RT_ANY,
                         &type, data, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_STREQ(data, "2");
  EXPECT_EQ(size, 2u);  // the text and its terminator
}

TEST_F(RegistrySettings, ValueOfAnotherTypeReadsEmpty) {
  const DWORD number = 3;
  StoreRaw(REG_DWORD, &number, sizeof(number));
  EXPECT_EQ(backend_->ReadString(keyPath_, "com"), "");
  // These are the same two bytes a proper "3" string would hold, so only the type can make the
  // read empty.
  StoreRaw(REG_BINARY, "3\0", 2);
  EXPECT_EQ(backend_->ReadString(keyPath_, "com"), "");
}

TEST_F(RegistrySettings, StringWithoutTerminatorReadsWhole) {
  // Two bytes for two digits: the terminator is left out, and the reader must not drop the last
  // digit or run past it.
  StoreRaw(REG_SZ, "12", 2);
  EXPECT_EQ(backend_->ReadString(keyPath_, "com"), "12");
  StoreRaw(REG_SZ, "", 0);
  EXPECT_EQ(backend_->ReadString(keyPath_, "com"), "");
}

TEST_F(RegistrySettings, KeyPathSeparatorsDoNotMatter) {
  ASSERT_TRUE(backend_->WriteString(keyPath_, "com", "4"));
  EXPECT_EQ(backend_->ReadString(parent_ + "\\Port", "com"), "4");
  EXPECT_EQ(backend_->ReadString("\\" + parent_ + "\\Port\\", "com"), "4");
}

TEST_F(RegistrySettings, RefusedMachineWriteGoesToTheUserAndSurvivesARestart) {
  int machineAttempts = 0;
  StoreRaw(REG_SZ, "2", 2);  // an administrator once chose COM3
  {
    // The inner scope destroys this backend, so the later reads can't be answered from anything it
    // remembered.
    auto user = UserOnlyBackend(&machineAttempts);
    EXPECT_EQ(user->ReadString(keyPath_, "com"), "2");
    ASSERT_TRUE(user->WriteString(keyPath_, "com", "6"));
  }
  // One write makes one machine attempt; the read before it didn't go through createKey.
  EXPECT_EQ(machineAttempts, 1);
  EXPECT_EQ(RawString(HKEY_LOCAL_MACHINE), "2");
  EXPECT_EQ(RawString(HKEY_CURRENT_USER), "6");
  // The next start, still without rights, finds the port the user chose.
  EXPECT_EQ(UserOnlyBackend()->ReadString(keyPath_, "com"), "6");
  // The user's "6" wins over the machine's "2" even for a backend with full rights.
  EXPECT_EQ(backend_->ReadString(keyPath_, "com"), "6");
}

TEST_F(RegistrySettings, MachineWriteThatWorksRetiresTheUserCopy) {
  ASSERT_TRUE(UserOnlyBackend()->WriteString(keyPath_, "com", "6"));
  // Reads prefer the user's copy, so a leftover "6" would hide the new "-1"; the successful
  // machine write has to remove it.
  ASSERT_TRUE(backend_->WriteString(keyPath_, "com", "-1"));
  EXPECT_EQ(RawString(HKEY_LOCAL_MACHINE), "-1");
  EXPECT_EQ(RawString(HKEY_CURRENT_USER), "<none>");
  EXPECT_EQ(UserOnlyBackend()->ReadString(keyPath_, "com"), "-1");
}

TEST_F(RegistrySettings, NothingStoredAnywhereReadsEmpty) {
  EXPECT_EQ(UserOnlyBackend()->ReadString(keyPath_, "com"), "");
  const DWORD number = 3;
  StoreRaw(REG_DWORD, &number, sizeof(number));
  EXPECT_EQ(UserOnlyBackend()->ReadString(keyPath_, "com"), "");
}

// The store on the registry: each variant has its own key. A value name of
// this process keeps a developer's real port setting untouched.
TEST(RegistrySettingsStore, VariantsKeepSeparateValues) {
  const std::string name = "com_test_" + std::to_string(GetCurrentProcessId());
  WriteSetting(name, "0", 0);
  WriteSetting(name, "2", 2);
  EXPECT_EQ(ReadSetting(name, 0), "0");
  // Variant 1 was never written, so a value here would have leaked from a neighbour's key.
  EXPECT_EQ(ReadSetting(name, 1), "");
  EXPECT_EQ(ReadSetting(name, 2), "2");
  for (int variant : {0, 2}) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SettingsKeyPath(variant), 0, KEY_SET_VALUE, &key) ==
        ERROR_SUCCESS) {
      // Only the value is deleted, since the key may also hold real settings.
      RegDeleteValueA(key, name.c_str());
      RegCloseKey(key);
    }
  }
}

}  // namespace
}  // namespace orvanel
