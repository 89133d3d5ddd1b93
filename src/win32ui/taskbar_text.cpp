/*
 * Sets a window's taskbar tooltip through the shell's COM object. ShowOnTaskbarButton opens COM
 * for the duration of the call, creates the object, passes it the text as UTF-16 and releases it.
 */
#include "win32ui/taskbar_text.h"

#include <objbase.h>
#include <shobjidl.h>

#include <vector>

namespace orvanel::win32 {

namespace {

// Spelled out so the program needs no GUID library.
const CLSID kTaskbarList = {0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
const IID kTaskbarList3 = {0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEE, 0x6F}};

std::wstring Wide(const std::string& text) {
  // The length -1 makes the count include the terminating null. This first call only measures; the
  // second converts.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::vector<wchar_t> wide(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  return std::wstring(wide.data());
}

// COM for this thread while the object lives.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    // Each successful CoInitializeEx needs one CoUninitialize, even if COM was already running on
    // the thread. A failed one must not be matched.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  // A copy would uninitialize COM a second time.
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // Another apartment kind on this thread still lets us create the object.
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

}  // namespace

bool ShowOnTaskbarButton(HWND window, const std::string& text) {
  // Declared before the taskbar pointer is obtained, so COM is closed only after the Release
  // below.
  ComScope com;
  if (!com.Usable()) return false;
  ITaskbarList3* taskbar = nullptr;
  if (FAILED(CoCreateInstance(kTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kTaskbarList3,
                              reinterpret_cast<void**>(&taskbar))) ||
      taskbar == nullptr) {
    return false;
  }
  const std::wstring wide = Wide(text);
  // HrInit has to succeed before the list's other methods may be used; the && skips the tooltip if
  // it does not.
  const bool shown = SUCCEEDED(taskbar->HrInit()) &&
                     SUCCEEDED(taskbar->SetThumbnailTooltip(window, wide.c_str()));
  taskbar->Release();
  return shown;
}

}  // namespace orvanel::win32
