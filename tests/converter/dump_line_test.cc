/*
 * Tests the parsers for single dump lines. ParseHex turns hex text into an int32_t, and
 * ParseDumpPosition reads and strips a leading "[block:offset]" into a DumpPosition. DumpPosition
 * orders block first, and CodeTokenAt recognises a "<XXXX>" token at an index.
 */
#include "converter/dump_line.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

// Only hex digits of either case are accepted: no sign, blank or "0x". Empty text gives 0. Beyond
// eight digits only the low 32 bits stay, so "100000001" gives 1, and a set top bit comes out
// negative, so "80000000" gives INT32_MIN.
TEST(ParseHexTest, Cases) {
  struct Case {
    std::string_view text;
    int32_t value;
  } cases[] = {
      {"1F41", 0x1F41},        {"1f41", 0x1F41},
      {"", 0},                 {"0a", 10},
      {" 1F", -1},             {"1F ", -1},
      {"-1", -1},              {"G", -1},
      {"\x82\xa0", -1},        {"100000001", 1},
      {"FFFFFFFF", -1},        {"80000000", INT32_MIN},
      {"7FFFFFFF", INT32_MAX}, {"xFFFFFFFF0", -1},
      {"ffff", 0xFFFF},        {"0x1F", -1},
      {"1F4G", -1},            {"\xff" "041", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseHex(c.text), c.value) << "text: " << c.text;
  }
}

// An offset of exactly 0x800 carries into the next block with offset 0: "[1A2:800]" gives 0x1A3:0,
// while 0x801 stays as it is. The carry wraps 0x7FFFFFFF to INT32_MIN. Blanks may pad a number on
// the left, an empty number is 0, and the text is advanced just past the first ']'.
TEST(ParseDumpPositionTest, ValidPrefixes) {
  struct Case {
    std::string_view line;
    DumpPosition position;
    std::string_view rest;
  } cases[] = {
      {"[10:20]ABC", {0x10, 0x20}, "ABC"},
      {"[ 1A2:  0F0]x", {0x1A2, 0xF0}, "x"},
      {"[:]", {0, 0}, ""},
      {"[1A2:800]", {0x1A3, 0}, ""},
      {"[1A3:0]", {0x1A3, 0}, ""},
      {"[1A2:801]", {0x1A2, 0x801}, ""},
      {"[0000012a:01f0]\x82\xa0", {0x12A, 0x1F0}, "\x82\xa0"},
      {"[7FFFFFFF:800]", {INT32_MIN, 0}, ""},  // wraps, never traps
      {"[100000001:2]]", {1, 2}, "]"},
      // The dump tools' own form, and its near relatives.
      {"[000196D9:07FF]<1F41>", {0x196D9, 0x7FF}, "<1F41>"},
      {"[000196d9:0800]", {0x196DA, 0}, ""},
      {"[7FFFFFFF:0800]", {INT32_MIN, 0}, ""},
      {"[ 0000001:0010]", {1, 0x10}, ""},
      {"[00000001: 010]", {1, 0x10}, ""},
      {"[0000000100:0]]", {0x100, 0}, "]"},
  };
  for (const Case& c : cases) {
    std::string_view text = c.line;
    // Starting at -7 shows whether a field was left unset.
    DumpPosition position{-7, -7};
    ASSERT_EQ(ParseDumpPosition(text, position), 0) << c.line;
    EXPECT_EQ(position, c.position) << c.line;
    EXPECT_EQ(text, c.rest) << c.line;
  }
}

// On failure the result is -1 and both the text and the position are left as they were. Rejected
// inputs include a blank before ':' or ']', a missing bracket or colon, a second colon, a non-hex
// digit, an "FFFFFFFF" block or offset, and 100 characters between the brackets.
TEST(ParseDumpPositionTest, InvalidPrefixesLeaveTextAlone) {
  const std::string longBracket = "[" + std::string(97, '0') + ":1]";  // 99 inside
  const std::string tooLong = "[" + std::string(98, '0') + ":1]";     // 100 inside
  std::string_view valid = longBracket;
  DumpPosition position;
  EXPECT_EQ(ParseDumpPosition(valid, position), 0);

  std::string_view cases[] = {
      "",          " [10:20]",  "10:20]",   "[10:20",    "[1020]",
      "[10 :20]",  "[10:20 ]",  "[10:2:0]", "[G:0]",     "[FFFFFFFF:0]",
      "[0:FFFFFFFF]", tooLong, "[FFFFFFFF:0000]", "[0000000G:0000]",
      "[00000001:000G]", "[00000001:00 0]", "[00000001;0000]",
  };
  for (std::string_view line : cases) {
    std::string_view text = line;
    DumpPosition untouched{5, 6};
    EXPECT_EQ(ParseDumpPosition(text, untouched), -1) << line;
    EXPECT_EQ(text, line);
    EXPECT_EQ(untouched, (DumpPosition{5, 6}));
  }
}

// Block is compared first, so any offset in block 4 sorts before block 5 and negative blocks
// before 0.
TEST(DumpPositionTest, OrdersBlockFirstThenOffset) {
  EXPECT_LT((DumpPosition{4, 0x7F0}), (DumpPosition{5, 0}));
  EXPECT_LT((DumpPosition{-1, 0}), (DumpPosition{0, 0}));
  EXPECT_LT((DumpPosition{5, 0x10}), (DumpPosition{5, 0x11}));
}

// A token needs '<', exactly four characters and '>' from the index on; otherwise the result is
// empty. Four non-hex characters still make a token, with code -1, and digits keeps the text in
// its own case.
TEST(CodeTokenTest, RecognisesSixCharacterTokens) {
  auto token = CodeTokenAt("x<1f41>", 1);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->code, 0x1F41);
  EXPECT_EQ(token->digits, "1f41");

  auto notHex = CodeTokenAt("<1G41>", 0);
  ASSERT_TRUE(notHex);
  EXPECT_EQ(notHex->code, -1);

  EXPECT_FALSE(CodeTokenAt("<1F4>", 0));    // three characters and '>'
  EXPECT_FALSE(CodeTokenAt("ab<", 2));      // '<' at the end
  EXPECT_FALSE(CodeTokenAt("<1F41", 0));    // cut by the line end
  EXPECT_FALSE(CodeTokenAt("(1F41>", 0));
}

}  // namespace
}  // namespace glossmill
