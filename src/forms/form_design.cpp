/*
 * Looks up generated form data by exact, case-sensitive name with linear scans; the first match
 * wins, and the returned pointers refer to the tables themselves, so callers must not free them.
 */
#include "forms/form_design.h"

#include <cstring>

namespace orvanel::forms {

int FormDesign::IndexOf(const char* controlName) const {
  for (int i = 0; i < controlCount; ++i) {
    if (std::strcmp(controls[i].name, controlName) == 0) return i;
  }
  return -1;
}

const ControlDesign* FormDesign::Find(const char* controlName) const {
  const int index = IndexOf(controlName);
  return index < 0 ? nullptr : &controls[index];
}

const FormDesign* FindForm(const char* formName) {
  const FormDesign* forms = AllForms();
  for (std::size_t i = 0; i < FormCount(); ++i) {
    if (std::strcmp(forms[i].name, formName) == 0) return &forms[i];
  }
  return nullptr;
}

}  // namespace orvanel::forms
