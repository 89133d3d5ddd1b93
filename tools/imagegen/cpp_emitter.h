// Writes an image set as C++ source: static arrays and one accessor function.
#pragma once
#include <string>

#include "image_set.h"

namespace orvanel::imagegen {

// True for a plain C++ identifier.
bool IsValidSymbol(const std::string& symbol);

// The .cpp text defining `const orvanel::GeneratedImageSet& <symbol>()`.
std::string EmitImageSet(const ImageSetData& set, const std::string& symbol);

// The identity as a C++ string literal, quotes included.
std::string CppStringLiteral(const std::string& text);

}  // namespace orvanel::imagegen
