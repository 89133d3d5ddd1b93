// Where a bad input was found and what is wrong with it.
#pragma once
#include <string>

namespace orvanel::imagegen {

struct Diagnostic {
  std::string file;  // empty when the text was not read from a file
  int line = 0;      // 1-based; 0 when no line applies
  std::string message;
};

// "file:line: message", leaving out the parts that are not known.
std::string FormatDiagnostic(const Diagnostic& diagnostic);

// Sets error and returns false, so parsers can `return Fail(...)`.
bool Fail(Diagnostic& error, int line, std::string message);

}  // namespace orvanel::imagegen
