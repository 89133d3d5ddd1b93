/*
 * Fetches the DNS host name as UTF-16 and returns it as UTF-8, empty when either call fails.
 */
#include <windows.h>

#include "record/station_record.h"

namespace orvanel {

std::string StationName() {
  wchar_t name[256] = {};
  DWORD size = 256;
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return "";
  char text[1024] = {};
  // On success size excludes the terminator, so text is bounded by length alone.
  const int length = WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size), text,
                                         sizeof text, nullptr, nullptr);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace orvanel
