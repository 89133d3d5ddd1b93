// Placeholder: writes an empty image set.
#include <cstdio>
#include <cstring>
#include <string>
int main(int argc, char** argv) {
  std::string out, symbol;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    if (!std::strcmp(argv[i], "--symbol")) symbol = argv[i + 1];
  }
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return 1;
  std::fprintf(f, "#include \"images/generated_image_set.h\"\nnamespace orvanel {\nconst GeneratedImageSet& %s() { static const GeneratedImageSet s{nullptr, nullptr, 0}; return s; }\n}\n", symbol.c_str());
  std::fclose(f);
  return 0;
}
