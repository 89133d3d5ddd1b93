/*
 * Checks the parser that turns manifest text into an optional identity and a list of slots. One
 * accepted manifest covers the permitted spellings, and a table of refused ones fixes both the
 * message and the line that gets the blame. A wrong key is blamed on its own line, while something
 * missing from a section is blamed on the section header. The hex= names need no files behind
 * them, because the parser is given nothing but text.
 */
#include "manifest.h"

#include <gtest/gtest.h>

namespace orvanel::imagegen {
namespace {

TEST(Manifest, ReadsIdentityAndSlots) {
  // Mixes spellings on purpose: blanks around the equals sign and inside the brackets, a trailing
  // comment, and numbers in both hexadecimal and decimal.
  const char* text =
      "# a comment line\n"
      "identity = YOQ_RAZU 01.14.00   # trailing comment\n"
      "\n"
      "[row 0 column 9]\n"
      "hex=demo.hex\n"
      "entry=8\n"
      "[ row  0   column 6 ]\n"
      "hex = sub/dspic.hex\n"
      "entry = 4\n"
      "plain=1\n"
      "board=0x05\n"
      "preparation=17\n";
  Manifest manifest;
  Diagnostic error;
  ASSERT_TRUE(ParseManifest(text, manifest, error)) << error.line << ": " << error.message;
  // The trailing comment and the blanks before it are cut off, but the space inside the value
  // stays.
  EXPECT_EQ(manifest.identity, "YOQ_RAZU 01.14.00");
  ASSERT_EQ(manifest.slots.size(), 2u);
  EXPECT_EQ(manifest.slots[0].row, 0);
  EXPECT_EQ(manifest.slots[0].column, 9);
  EXPECT_EQ(manifest.slots[0].hexFile, "demo.hex");
  EXPECT_EQ(manifest.slots[0].entryLength, 8);
  // A section without a plain= line counts as not plain.
  EXPECT_FALSE(manifest.slots[0].plain);
  // This is the line of the section header; the comment and blank lines above it are counted. The
  // assembler can use it later, when a HEX file turns out to be unreadable.
  EXPECT_EQ(manifest.slots[0].line, 4);
  EXPECT_EQ(manifest.slots[1].hexFile, "sub/dspic.hex");
  EXPECT_EQ(manifest.slots[1].entryLength, 4);
  EXPECT_TRUE(manifest.slots[1].plain);
  EXPECT_EQ(manifest.slots[1].board, 0x05);
  EXPECT_EQ(manifest.slots[1].preparation, 17);
}

TEST(Manifest, NoIdentityLineMeansNoIdentity) {
  Manifest manifest;
  Diagnostic error;
  ASSERT_TRUE(ParseManifest("[row 2 column 1]\nhex=a.hex\nentry=4\n", manifest, error));
  EXPECT_FALSE(manifest.identity.has_value());
  // The same object is parsed into again and still held one slot from the call above. An empty
  // result shows that old contents are dropped, not added to.
  ASSERT_TRUE(ParseManifest("", manifest, error));
  EXPECT_TRUE(manifest.slots.empty());
}

struct BadCase {
  const char* name;
  const char* text;
  // Counted from 1, like the line numbers of the HEX parser.
  int line;
  const char* message;
};

TEST(Manifest, RefusesMalformedManifestsNamingTheLine) {
  const BadCase cases[] = {
      {"unknown key", "[row 0 column 9]\nhex=a.hex\nentry=8\nspeed=3\n", 4, "unknown key 'speed'"},
      {"unknown key before sections", "name=x\n", 1, "unknown key 'name'"},
      {"identity inside a section", "[row 0 column 9]\nidentity=X\n", 2, "unknown key 'identity'"},
      {"row out of range", "[row 255 column 0]\n", 1, "row 255 is out of range"},
      {"column out of range", "[row 0 column 47]\n", 1, "column 47 is out of range"},
      {"slot the table does not fill", "[row 3 column 0]\n", 1, "not a slot the image table fills"},
      {"unused column", "[row 0 column 10]\n", 1, "not a slot"},
      {"board row of column 6 not in the list", "[row 9 column 6]\n", 1, "not a slot"},
      {"shared row 32", "[row 32 column 6]\nhex=a.hex\nentry=8\n", 1, "shares the image of [row 16 column 6]"},
      {"malformed header", "[row 0 col 9]\n", 1, "[row R column C]"},
      {"header without bracket", "[row 0 column 9\n", 1, "[row R column C]"},
      {"bad number", "[row x column 9]\n", 1, "[row R column C]"},
      {"missing hex", "[row 0 column 9]\nentry=8\n[row 0 column 8]\nhex=b.hex\nentry=8\n", 1, "no hex="},
      {"missing hex in the last section", "[row 0 column 9]\nentry=8\n", 1, "no hex="},
      {"missing entry", "[row 0 column 9]\nhex=a.hex\n", 1, "no entry="},
      {"entry not 4 or 8", "[row 0 column 9]\nhex=a.hex\nentry=6\n", 3, "entry must be 4 or 8"},
      {"empty hex", "[row 0 column 9]\nhex=\n", 2, "file name"},
      {"plain outside row 0 of 6 and 7", "[row 0 column 1]\nplain=1\n", 2, "plain is allowed only"},
      {"plain in a board row of 6", "[row 16 column 6]\nplain=1\n", 2, "plain is allowed only"},
      {"board in column 7", "[row 0 column 7]\nboard=1\n", 2, "board is allowed only in row 0 of column 6"},
      {"preparation in column 9", "[row 0 column 9]\npreparation=1\n", 2, "preparation is allowed only"},
      {"board above 255", "[row 0 column 6]\nboard=0x100\n", 2, "0 to 255"},
      {"plain not 0 or 1", "[row 0 column 7]\nplain=yes\n", 2, "plain must be 0 or 1"},
      {"slot given twice", "[row 0 column 9]\nhex=a\nentry=8\n[row 0 column 9]\n", 4, "given twice"},
      {"key given twice", "[row 0 column 9]\nhex=a\nhex=b\n", 3, "given twice"},
      {"identity twice", "identity=A\nidentity=B\n", 2, "identity is given twice"},
      {"empty identity", "identity=   \n", 1, "identity is empty"},
      {"line without =", "identity=A\njunk\n", 2, "expected key=value"},
  };
  for (const BadCase& c : cases) {
    Manifest manifest;
    Diagnostic error;
    EXPECT_FALSE(ParseManifest(c.text, manifest, error)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name;
    // Looks for a part of the message, so the words around it can change without breaking the
    // table.
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << error.message;
  }
}

}  // namespace
}  // namespace orvanel::imagegen
