// Runs the built orvanel-imagegen on folders under a temporary directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hex_text.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using orvanel::imagegen::test::EndRecord;
using orvanel::imagegen::test::HexRecord;

// Each test gets a temporary directory with an empty "set" folder for the input. The output and
// the captured streams go beside that folder, so they never mix with the input files.
class GeneratorCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    fs::create_directories(dir_ / "set");
  }

  // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
  // the statement, so the file is complete before the generator starts.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / "set" / name, std::ios::binary) << text;
  }

  // Paths are quoted because a temporary directory may contain spaces. The result is the raw
  // status from std::system, whose non-zero values differ between platforms, so tests compare it
  // with 0 only.
  int Run() {
    const std::string command = std::string("\"") + ORVANEL_IMAGEGEN + "\" --set \"" + (dir_ / "set").string() +
                                "\" --out \"" + Out().string() + "\" --symbol Generated --key 0x5A 2>\"" +
                                (dir_ / "stderr.txt").string() + "\"";
    return std::system(command.c_str());
  }

  // The program with these arguments alone; its standard output in out.
  int RunWith(const std::string& arguments, std::string& out) {
    // Each call overwrites both capture files, so Stderr() always tells about the latest run.
    const fs::path stdout_file = dir_ / "stdout.txt";
    const std::string command = std::string("\"") + ORVANEL_IMAGEGEN + "\" " + arguments + " >\"" +
                                stdout_file.string() + "\" 2>\"" + (dir_ / "stderr.txt").string() + "\"";
    const int status = std::system(command.c_str());
    out = orvanel::testing::FileText(stdout_file.string());
    return status;
  }

  std::string Stderr() const { return orvanel::testing::FileText((dir_ / "stderr.txt").string()); }

  fs::path Out() const { return dir_ / "out.cpp"; }

  orvanel::testing::TempDir temp_;
  // Initialised from temp_, which must therefore stay declared before it.
  fs::path dir_ = temp_.path();
};

TEST_F(GeneratorCli, VersionAndHelpStandAlone) {
  std::string out;
  ASSERT_EQ(RunWith("--version", out), 0);
  EXPECT_EQ(out, std::string("orvanel-imagegen ") + ORVANEL_PROJECT_VERSION + "\n");
  ASSERT_EQ(RunWith("--help", out), 0);
  // rfind with position 0 matches only at the start of the text, so this is a prefix check.
  EXPECT_EQ(out.rfind("Usage: orvanel-imagegen --set DIR", 0), 0u) << out;
  // Mixed with a generation they are not options of it.
  EXPECT_NE(RunWith("--version --set x --out y.cpp --symbol S --key 1", out), 0);
  EXPECT_NE(Stderr().find("unknown option --version"), std::string::npos) << Stderr();
}

TEST_F(GeneratorCli, WritesTheSourceAndLeavesNoTemporaryFile) {
  // The entry code takes 8 bytes, and the 16-byte record below is long enough to hold it.
  Write("imageset.ini", "identity=A 1\n[row 0 column 9]\nhex=a.hex\nentry=8\n");
  Write("a.hex", HexRecord(0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) + EndRecord());
  ASSERT_EQ(Run(), 0) << Stderr();
  EXPECT_TRUE(fs::exists(Out()));
  EXPECT_FALSE(fs::exists(Out().string() + ".tmp"));
}

TEST_F(GeneratorCli, BadInputFailsNamesFileAndLineAndRemovesOldOutput) {
  Write("imageset.ini", "identity=A 1\n[row 0 column 9]\nhex=a.hex\nentry=8\n");
  Write("a.hex", HexRecord(0, 0, {1, 2, 3, 4, 5, 6, 7, 8}) + HexRecord(8, 0, {1}, 1) + EndRecord());
  // Puts an old output in place, so its absence afterwards proves that a failed run removes it and
  // does not leave outdated source for a build to pick up.
  std::ofstream(Out()) << "stale";
  EXPECT_NE(Run(), 0);
  EXPECT_FALSE(fs::exists(Out()));
  EXPECT_FALSE(fs::exists(Out().string() + ".tmp"));
  EXPECT_NE(Stderr().find("a.hex:2: checksum"), std::string::npos) << Stderr();
}

TEST_F(GeneratorCli, MissingManifestFails) {
  // SetUp has created the set folder, so only the manifest inside it is missing.
  EXPECT_NE(Run(), 0);
  EXPECT_FALSE(fs::exists(Out()));
  EXPECT_NE(Stderr().find("imageset.ini"), std::string::npos) << Stderr();
}

}  // namespace
