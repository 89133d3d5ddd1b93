/*
 * Reads and writes whole files in binary mode, so line endings pass unchanged.
 */
#include "file_io.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace orvanel::imagegen {

bool ReadWholeFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is normal here; only a real read error counts.
  return !in.bad();
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& errorMessage) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing flushes the buffer, so the test below catches a failed open, write or flush alike.
    out.close();
    if (!out) {
      // A failed removal is ignored so that the first error is the one reported.
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      errorMessage = "cannot write " + temporary;
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    errorMessage = "cannot rename " + temporary + " to " + path + ": " + error.message();
    return false;
  }
  return true;
}

}  // namespace orvanel::imagegen
