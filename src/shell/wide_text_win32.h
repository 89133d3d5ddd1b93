#pragma once
// UTF-8 to UTF-16 and back for the wide Windows calls: the ANSI ones would
// read and give our UTF-8 texts and paths in another code page.
#include <string>

namespace orvanel {

std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace orvanel
