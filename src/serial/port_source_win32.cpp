// Discovery through SetupAPI ("Ports" class) and the configuration manager,
// which is loaded at run time once per listing.
#include <windows.h>
// windows.h first: the SetupAPI headers rely on its types.
#include <cfgmgr32.h>
#include <setupapi.h>

#include <vector>

#include "serial/port_source.h"

namespace orvanel {

namespace {

using OpenDevNodeKeyFn = CONFIGRET(WINAPI*)(DEVINST, REGSAM, ULONG, REGDISPOSITION, PHKEY, ULONG);

constexpr DWORD kPortNameField = 7;       // "COM999" and its terminator
constexpr DWORD kFriendlyNameField = 300;

class Win32PortSource;

// Owns the device set it is given and closes it on destruction. It holds the source by reference
// and asks it for the key function at each lookup, so the source must outlive the list and its
// listing must still be open.
class Win32PortList : public PortDeviceList {
 public:
  Win32PortList(HDEVINFO set, const Win32PortSource& source) : set_(set), source_(source) {}
  Win32PortList(const Win32PortList&) = delete;
  Win32PortList& operator=(const Win32PortList&) = delete;
  ~Win32PortList() override { Close(); }

  std::optional<PortDevice> DeviceAt(std::uint32_t index) override;

  // Resetting the handle keeps the destructor from destroying the set twice; a second call, or a
  // set that was never obtained, answers false.
  bool Close() override {
    if (set_ == INVALID_HANDLE_VALUE) return false;
    const BOOL destroyed = SetupDiDestroyDeviceInfoList(set_);
    set_ = INVALID_HANDLE_VALUE;
    return destroyed != 0;
  }

 private:
  std::string FriendlyName(SP_DEVINFO_DATA& device) const;

  HDEVINFO set_;
  const Win32PortSource& source_;
};

class Win32PortSource : public PortDeviceSource {
 public:
  Win32PortSource() = default;
  Win32PortSource(const Win32PortSource&) = delete;
  Win32PortSource& operator=(const Win32PortSource&) = delete;
  ~Win32PortSource() override { EndListing(); }

  // A failed class lookup still gives a list: its first DeviceAt answers nullopt and its Close
  // false.
  std::unique_ptr<PortDeviceList> OpenList() override {
    return std::make_unique<Win32PortList>(OpenPortsClassSet(), *this);
  }

  bool BeginListing() override {
    // Drops the library reference of an earlier listing, which the assignment below would
    // otherwise leak.
    EndListing();
    library_ = LoadLibraryA("cfgmgr32");
    if (library_ == nullptr) return false;
    openKey_ = reinterpret_cast<OpenDevNodeKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(library_, "CM_Open_DevNode_Key")));
    if (openKey_ == nullptr) {
      EndListing();
      return false;
    }
    return true;
  }

  void EndListing() override {
    // The function pointer leads into the library, so it is cleared before the library goes.
    // Repeated calls do nothing more.
    openKey_ = nullptr;
    if (library_ != nullptr) FreeLibrary(library_);
    library_ = nullptr;
  }

  OpenDevNodeKeyFn OpenKeyFunction() const { return openKey_; }

 private:
  // The present devices of the first setup class named "Ports"; further
  // classes of that name are not used.
  static HDEVINFO OpenPortsClassSet() {
    DWORD count = 0;
    // This call only asks how many classes bear the name; the second one fills the array.
    SetupDiClassGuidsFromNameA("Ports", nullptr, 0, &count);
    if (count < 1) return INVALID_HANDLE_VALUE;
    std::vector<GUID> guids(count);
    if (SetupDiClassGuidsFromNameA("Ports", guids.data(), count, &count) == 0) {
      return INVALID_HANDLE_VALUE;
    }
    return SetupDiGetClassDevsA(&guids[0], nullptr, nullptr, DIGCF_PRESENT);
  }

  HMODULE library_ = nullptr;
  OpenDevNodeKeyFn openKey_ = nullptr;
};

std::optional<PortDevice> Win32PortList::DeviceAt(std::uint32_t index) {
  if (set_ == INVALID_HANDLE_VALUE) return std::nullopt;
  SP_DEVINFO_DATA device{};
  // SetupAPI rejects the structure unless its size is set first.
  device.cbSize = sizeof(SP_DEVINFO_DATA);
  if (SetupDiEnumDeviceInfo(set_, index, &device) == 0) return std::nullopt;

  PortDevice result;
  const OpenDevNodeKeyFn openKey = source_.OpenKeyFunction();
  HKEY key = nullptr;
  // Wine's configuration manager answers CR_SUCCESS without a key.
  if (openKey == nullptr ||
      openKey(device.DevInst, KEY_QUERY_VALUE, 0, RegDisposition_OpenExisting, &key,
              CM_REGISTRY_HARDWARE) != CR_SUCCESS ||
      key == nullptr) {
    // The device exists but its name cannot be read. That differs from nullopt, which means there
    // is no entry at this index.
    result.nameReadable = false;
    return result;
  }
  // The extra zero byte terminates the name even if the registry value was stored without a
  // terminator.
  char name[kPortNameField + 1] = {};
  DWORD size = kPortNameField;
  // A name of more than 6 characters answers ERROR_MORE_DATA: unreadable.
  const LONG read = RegQueryValueExA(key, "portname", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(name), &size);
  // Fetched before the read result is checked, so a device with an unreadable port name still
  // carries its friendly name.
  result.friendlyName = FriendlyName(device);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) {
    result.nameReadable = false;
    return result;
  }
  result.portName = name;
  return result;
}

// Empty when the device has none, or one longer than the field.
std::string Win32PortList::FriendlyName(SP_DEVINFO_DATA& device) const {
  DWORD type = 0;
  DWORD required = 0;
  // Without a buffer this call yields only the size; its result is ignored because required stays
  // 0 when there is no property.
  SetupDiGetDeviceRegistryPropertyA(set_, &device, SPDRP_FRIENDLYNAME, &type, nullptr, 0,
                                    &required);
  if (required == 0) return std::string();
  char field[kFriendlyNameField + 1] = {};
  // A required size of 40 asks for 40 bytes; 350 asks for 300, which is too small, so the call
  // fails and the name comes back empty.
  const DWORD ask = required < kFriendlyNameField ? required : kFriendlyNameField;
  if (SetupDiGetDeviceRegistryPropertyA(set_, &device, SPDRP_FRIENDLYNAME, &type,
                                        reinterpret_cast<BYTE*>(field), ask, nullptr) == 0) {
    return std::string();
  }
  return std::string(field);
}

}  // namespace

std::unique_ptr<PortDeviceSource> MakePlatformPortSource() {
  return std::make_unique<Win32PortSource>();
}

}  // namespace orvanel
