// A file's whole text, or its lines, as a test checks what a program wrote.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvanel::testing {

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace orvanel::testing
