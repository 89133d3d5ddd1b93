// Whole-file reading and all-or-nothing writing.
#pragma once
#include <string>

namespace orvanel::imagegen {

bool ReadWholeFile(const std::string& path, std::string& contents);

// Writes to a temporary file beside `path`, then renames it over `path`, so
// a reader never sees a partial file. On failure nothing is left behind and
// errorMessage says why.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& errorMessage);

}  // namespace orvanel::imagegen
