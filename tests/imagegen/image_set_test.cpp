/*
 * Takes HEX text and a manifest through parsing and assembly into an image set, then through the
 * emitter into C++ source text. The tests that assemble fill an in-memory folder, and the
 * assembler fetches the files named by the manifest through a reader callback backed by that map.
 * The results are checked as slots, scrambled bytes, error positions or pieces of emitted source.
 * One key constant serves the whole folder class, so expected scrambled bytes can be worked out by
 * hand.
 */
#include "image_set.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "controllers.h"
#include "cpp_emitter.h"
#include "hex_text.h"

namespace orvanel::imagegen {
namespace {

using test::EndRecord;
using test::HexRecord;
using test::Upper;

// An image-set folder held in memory.
class SetFolder {
 public:
  // The "set/" prefix matches the folder of the manifest path used in Assemble. Names in hex= are
  // looked up relative to that folder, so hex=none.hex is asked for as set/none.hex.
  void Add(const std::string& name, const std::string& text) { files_["set/" + name] = text; }

  bool Assemble(const std::string& manifestText, ImageSetData& set, Diagnostic& error) const {
    Manifest manifest;
    // ParseManifest receives only the text and no path, so the file name has to be in the
    // diagnostic before the call. AssembleImageSet gets the path as an argument instead.
    error.file = "set/imageset.ini";
    if (!ParseManifest(manifestText, manifest, error)) return false;
    FileReader reader = [this](const std::string& path, std::string& contents) {
      const auto found = files_.find(path);
      // Returning false for an unknown name is what produces the "cannot read HEX file" error
      // tested below.
      if (found == files_.end()) return false;
      contents = found->second;
      return true;
    };
    return AssembleImageSet(manifest, "set/imageset.ini", kKey, reader, set, error);
  }

  static constexpr std::uint8_t kKey = 0x5A;

 private:
  std::map<std::string, std::string> files_;
};

// The returned reference points into set.slots, so it holds only while the set lives and its slots
// are left alone. A missing slot throws, which makes the running test fail instead of reading a
// wrong slot.
const SlotImage& Find(const ImageSetData& set, int row, int column) {
  for (const SlotImage& slot : set.slots) {
    if (slot.row == row && slot.column == column) return slot;
  }
  throw std::runtime_error("slot missing");
}

// Byte i holds i modulo 256, so the expected value at an offset can be read from the offset
// itself: byte 0x101 is 0x01.
std::vector<std::uint8_t> Program(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

// Cuts the bytes into data records of up to 16: 100 bytes become six full records and one of 4. No
// end record is added, so callers can append more records first. The address is cast to 16 bits,
// so the input must stay within 64 KB.
std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 16) {
    const std::size_t end = std::min(bytes.size(), i + 16);
    text += HexRecord(static_cast<std::uint16_t>(i), 0, std::vector<std::uint8_t>(bytes.begin() + i, bytes.begin() + end));
  }
  return text;
}

TEST(ImageSet, EveryTableSlotIsPresentOrAPlaceholder) {
  SetFolder folder;
  // Upper(0xF0) moves the record after it to address 0xF00000, whose bytes are expected in the
  // EEPROM image and not in the program.
  folder.Add("a.hex", HexOf(Program(100)) + Upper(0xF0) + HexRecord(0, 0, {1, 2, 3}) + EndRecord());
  ImageSetData set;
  Diagnostic error;
  ASSERT_TRUE(folder.Assemble("identity=T 1\n[row 0 column 8]\nhex=a.hex\nentry=8\n", set, error))
      << FormatDiagnostic(error);
  EXPECT_EQ(set.identity, "T 1");
  EXPECT_EQ(set.slots.size(), TableSlots().size() - 1);  // row 32 of column 6 is emitted from row 16
  for (const SlotImage& slot : set.slots) {
    EXPECT_EQ(slot.present, slot.row == 0 && slot.column == 8) << slot.row << "/" << slot.column;
    EXPECT_FALSE(slot.row == 32 && slot.column == 6);
  }
  const SlotImage& image = Find(set, 0, 8);
  EXPECT_EQ(image.image.program.size(), 100u);
  EXPECT_EQ(image.image.eeprom, (std::vector<std::uint8_t>{1, 2, 3}));  // never scrambled
}

TEST(ImageSet, ScramblesProgramButKeepsEntryCodeAndPlainImagesClear) {
  SetFolder folder;
  const std::vector<std::uint8_t> plain = Program(300);
  // Both files hold the same 300 bytes, so differences between the slots come from their columns
  // and settings. The length reaches past 256, which gives the wide column a second block.
  folder.Add("p18.hex", HexOf(plain) + EndRecord());
  folder.Add("p24.hex", HexOf(plain) + EndRecord());
  ImageSetData set;
  Diagnostic error;
  ASSERT_TRUE(folder.Assemble("[row 0 column 9]\nhex=p18.hex\nentry=8\n"
                              "[row 0 column 6]\nhex=p24.hex\nentry=8\nplain=1\nboard=5\npreparation=1\n"
                              "[row 0 column 7]\nhex=p24.hex\nentry=4\n",
                              set, error))
      << FormatDiagnostic(error);
  EXPECT_FALSE(set.identity.has_value());
  const SlotImage& pic18 = Find(set, 0, 9);
  EXPECT_EQ(pic18.image.entryCode, std::vector<std::uint8_t>(plain.begin(), plain.begin() + 8));
  // Byte 0x45 lies in the 64-byte block at 0x40. Its key is 0x40 + 0x5A = 0x9A, so 0x45 is stored
  // as 0xDF.
  EXPECT_EQ(pic18.image.program[0x45], plain[0x45] ^ static_cast<std::uint8_t>(0x40 + SetFolder::kKey));
  const SlotImage& clear = Find(set, 0, 6);
  EXPECT_TRUE(clear.plain);
  EXPECT_EQ(clear.board, 5);
  EXPECT_EQ(clear.preparation, 1);
  EXPECT_EQ(clear.image.program, plain);
  const SlotImage& wide = Find(set, 0, 7);
  EXPECT_FALSE(wide.plain);
  EXPECT_EQ(wide.image.entryCode, std::vector<std::uint8_t>(plain.begin(), plain.begin() + 4));
  // Byte 0x101 is in the second 256-byte block, which starts at address 0x80 because two bytes
  // share one address. The key is 0x80 + 0x5A = 0xDA, so 0x01 is stored as 0xDB.
  EXPECT_EQ(wide.image.program[0x101], plain[0x101] ^ static_cast<std::uint8_t>(0x80 + SetFolder::kKey));
}

TEST(ImageSet, ErrorsNameTheFileAndLine) {
  SetFolder folder;
  folder.Add("bad.hex", HexRecord(0, 0, {1, 2, 3, 4, 5, 6, 7, 8}) + HexRecord(8, 0, {1}, 3) + EndRecord());
  // Address 0x2000 is the first one past the 8 KB of program memory in a PIC18F2320. Two slots use
  // this file below, so the message has to say which target it does not fit.
  folder.Add("big.hex", HexOf(Program(16)) + HexRecord(0x2000, 0, {1}) + EndRecord());
  ImageSetData set;
  Diagnostic error;
  EXPECT_FALSE(folder.Assemble("\n[row 0 column 9]\nhex=none.hex\nentry=8\n", set, error));
  EXPECT_EQ(FormatDiagnostic(error), "set/imageset.ini:2: cannot read HEX file set/none.hex");
  EXPECT_FALSE(folder.Assemble("[row 0 column 9]\nhex=bad.hex\nentry=8\n", set, error));
  EXPECT_EQ(error.file, "set/bad.hex");
  EXPECT_EQ(error.line, 2);
  EXPECT_FALSE(folder.Assemble("[row 2 column 0]\nhex=big.hex\nentry=8\n[row 0 column 4]\nhex=big.hex\nentry=8\n",
                               set, error));
  EXPECT_EQ(error.file, "set/big.hex");
  EXPECT_NE(error.message.find("PIC18F2320"), std::string::npos) << error.message;
}

TEST(Emitter, PlaceholdersSharedRowAndIdentityAreWritten) {
  SetFolder folder;
  folder.Add("a.hex", HexOf(Program(1100)) + EndRecord());
  ImageSetData set;
  Diagnostic error;
  ASSERT_TRUE(folder.Assemble("identity=Q\"x\\\n[row 16 column 6]\nhex=a.hex\nentry=8\n", set, error));
  const std::string text = EmitImageSet(set, "MySet");
  EXPECT_NE(text.find("const GeneratedImageSet& MySet() {"), std::string::npos);
  // The quote and the backslash are written as three-digit octal escapes. An octal escape ends
  // after three digits at the latest, so the text that follows cannot become part of it.
  EXPECT_NE(text.find("\"Q\\042x\\134\""), std::string::npos);
  // Rows 16 and 32 name the same arrays and differ in the row number alone. An image without
  // EEPROM data gets nullptr and length 0.
  EXPECT_NE(text.find("{16, 6, kR16C6Entry, 8, kR16C6Program, 1100, nullptr, 0, 0, 0, 0},"), std::string::npos);
  EXPECT_NE(text.find("{32, 6, kR16C6Entry, 8, kR16C6Program, 1100, nullptr, 0, 0, 0, 0},"), std::string::npos);
  // A placeholder has one-byte arrays of length 1, as standard C++ has no arrays of length zero.
  EXPECT_NE(text.find("{0, 0, kR0C0Entry, 1, kR0C0Program, 1, kR0C0Eeprom, 1, 0, 0, 0},"), std::string::npos);
  EXPECT_NE(text.find("const std::uint8_t kR0C0Program[1] = {\n    0x00,\n};"), std::string::npos);

  set.identity.reset();
  EXPECT_NE(EmitImageSet(set, "MySet").find("set{nullptr, kImages"), std::string::npos);
}

// The symbol becomes the name of the generated function, so anything beyond a plain identifier
// would change the emitted code, as the last case shows.
TEST(Emitter, SymbolMustBeAnIdentifier) {
  EXPECT_TRUE(IsValidSymbol("BuiltInImageSet"));
  EXPECT_TRUE(IsValidSymbol("_set2"));
  EXPECT_FALSE(IsValidSymbol(""));
  EXPECT_FALSE(IsValidSymbol("2set"));
  EXPECT_FALSE(IsValidSymbol("a-b"));
  EXPECT_FALSE(IsValidSymbol("a(); int x"));
}

}  // namespace
}  // namespace orvanel::imagegen
