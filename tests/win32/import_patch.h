// Points this program's own imports of a system function at a stand-in while
// the object lives. Calls made from the program's code (the serial backend
// included) go through its import table, so a test can make Windows refuse a
// call that Wine never refuses on its own, or count the calls.
#pragma once
#include <windows.h>

#include <vector>

namespace orvanel::testing {

class ImportPatch {
 public:
  ImportPatch(const char* module, const char* function, void* standIn)
      : original_(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), function))) {
    if (original_ == nullptr) return;
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return;
    // The loader has bound every slot already, so the function is known by its address.
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name != 0;
         ++dll) {
      for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk); slot->u1.Function != 0;
           ++slot) {
        if (reinterpret_cast<void*>(slot->u1.Function) == original_) slots_.push_back(&slot->u1.Function);
      }
    }
    SetAll(standIn);
  }
  ~ImportPatch() { SetAll(original_); }
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  bool ok() const { return !slots_.empty(); }
  template <typename Fn>
  Fn original() const {
    return reinterpret_cast<Fn>(original_);
  }

 private:
  void SetAll(void* target) {
    for (ULONG_PTR* slot : slots_) {
      DWORD protection = 0;
      if (VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection) == 0) continue;
      *slot = reinterpret_cast<ULONG_PTR>(target);
      VirtualProtect(slot, sizeof *slot, protection, &protection);
    }
  }

  void* original_;
  std::vector<ULONG_PTR*> slots_;
};

}  // namespace orvanel::testing
