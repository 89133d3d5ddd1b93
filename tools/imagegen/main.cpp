// orvanel-imagegen --set DIR --out FILE.cpp --symbol NAME --key N
// Turns an image-set folder (imageset.ini and its HEX files) into the C++
// source of the image data a build carries.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "cpp_emitter.h"
#include "file_io.h"
#include "image_set.h"
#include "manifest.h"
#include "program_version.h"
#include "text_lines.h"

namespace {

using namespace orvanel::imagegen;

// Filled by ParseOptions. An empty string means the option has not been given, but key has no such
// spare value because 0 is a legal key.
struct Options {
  std::string setDir;
  std::string outFile;
  std::string symbol;
  std::uint8_t key = 0;
};

constexpr const char* kUsage = "usage: orvanel-imagegen --set DIR --out FILE.cpp --symbol NAME --key N\n";

constexpr const char* kHelp =
    "Usage: orvanel-imagegen --set DIR --out FILE.cpp --symbol NAME --key N\n"
    "   or: orvanel-imagegen --version | --help\n"
    "\n"
    "Turns an image-set folder (imageset.ini and its HEX files) into the C++\n"
    "source of the image data a build carries.\n"
    "\n"
    "  --set DIR       the image-set folder\n"
    "  --out FILE.cpp  the source file to write (replaced atomically)\n"
    "  --symbol NAME   the C++ name of the generated image set\n"
    "  --key N         the image scrambling constant, 0-255\n"
    "  --version       the program's version\n"
    "  --help          this text\n"
    "\n"
    "Exit codes: 0 written, 1 the set is not valid, 2 usage error.\n";

// Consumes the arguments as name and value pairs, so a value is taken as it stands even if it
// begins with dashes. A repeated option overwrites the earlier one. On false, problem holds the
// message and options may be partly filled.
bool ParseOptions(int argc, char** argv, Options& options, std::string& problem) {
  bool haveKey = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    // Checked before the name is looked at, so an unknown option in last place is reported as
    // lacking a value.
    if (i + 1 >= argc) {
      problem = name + " needs a value";
      return false;
    }
    const std::string value = argv[i + 1];
    if (name == "--set") options.setDir = value;
    else if (name == "--out") options.outFile = value;
    else if (name == "--symbol") options.symbol = value;
    else if (name == "--key") {
      std::uint32_t key = 0;
      if (!ParseNumber(value, 255, key)) {
        problem = "--key must be a number from 0 to 255";
        return false;
      }
      options.key = static_cast<std::uint8_t>(key);
      haveKey = true;
    } else {
      problem = "unknown option " + name;
      return false;
    }
  }
  // An empty value, as in --out "", is refused here just like an option left out.
  if (options.setDir.empty() || options.outFile.empty() || options.symbol.empty() || !haveKey) {
    problem = "--set, --out, --symbol and --key are all required";
    return false;
  }
  if (!IsValidSymbol(options.symbol)) {
    problem = "--symbol must be a C++ identifier";
    return false;
  }
  return true;
}

// Reads, parses and assembles the whole set in memory before the output is touched; the write is
// the last step and supplies its own message through problem.
bool Generate(const Options& options, std::string& problem) {
  const std::string manifestPath = (std::filesystem::path(options.setDir) / "imageset.ini").string();
  std::string manifestText;
  if (!ReadWholeFile(manifestPath, manifestText)) {
    problem = manifestPath + ": cannot read the manifest";
    return false;
  }
  Diagnostic error;
  // ParseManifest fills in only the line and the message, so the file name has to be in place
  // before the call.
  error.file = manifestPath;
  Manifest manifest;
  ImageSetData set;
  // The order matters: assembly works on the parsed manifest and is skipped when parsing fails.
  // ReadWholeFile is handed over as the function that loads files.
  if (!ParseManifest(manifestText, manifest, error) ||
      !AssembleImageSet(manifest, manifestPath, options.key, ReadWholeFile, set, error)) {
    problem = FormatDiagnostic(error);
    return false;
  }
  return WriteFileAtomically(options.outFile, EmitImageSet(set, options.symbol), problem);
}

}  // namespace

int main(int argc, char** argv) {
  // Recognised only as the sole argument; next to other options, --help goes to ParseOptions and
  // ends as a usage error.
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::printf("%s", kHelp);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("orvanel-imagegen %s\n", orvanel::build::kProgramVersion);
    return 0;
  }
  Options options;
  std::string problem;
  // A usage error leaves through here before Generate, so an output file from an earlier run stays
  // untouched.
  if (!ParseOptions(argc, argv, options, problem)) {
    std::fprintf(stderr, "orvanel-imagegen: %s\n%s", problem.c_str(), kUsage);
    return 2;
  }
  if (!Generate(options, problem)) {
    // A stale output from an earlier run must not stand in for this set.
    std::error_code ignored;
    // The error_code overload reports failure without throwing, so a file that is absent or cannot
    // be removed still leads to the message and exit code 1.
    std::filesystem::remove(options.outFile, ignored);
    std::fprintf(stderr, "orvanel-imagegen: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
