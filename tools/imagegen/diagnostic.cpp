/*
 * Formats diagnostics and fills them in for parsers.
 */
#include "diagnostic.h"

namespace orvanel::imagegen {

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
  std::string text;
  if (!diagnostic.file.empty()) text += diagnostic.file + ":";
  if (diagnostic.line > 0) text += std::to_string(diagnostic.line) + ":";
  if (!text.empty()) text += " ";
  return text + diagnostic.message;
}

// Leaves error.file alone, so a caller can set the file name before parsing starts.
bool Fail(Diagnostic& error, int line, std::string message) {
  error.line = line;
  error.message = std::move(message);
  return false;
}

}  // namespace orvanel::imagegen
