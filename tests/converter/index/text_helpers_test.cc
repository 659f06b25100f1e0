#include "converter/index/text_helpers.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

TEST(AppendUniqueTest, KeepsElementsOnceInFirstOrder) {
  struct Step {
    std::string_view item;
    bool appended;
    std::string_view list;
  } steps[] = {
      {"abc", true, "abc"},         {"abd", true, "abc;abd"},
      {"abc", false, "abc;abd"},    {"ab", true, "abc;abd;ab"},
      {"bd", true, "abc;abd;ab;bd"}, {"bd", false, "abc;abd;ab;bd"},
      {"d;ab", true, "abc;abd;ab;bd;d;ab"},
      {"ABC", true, "abc;abd;ab;bd;d;ab;ABC"},
  };
  std::string list;
  for (const Step& s : steps) {
    EXPECT_EQ(AppendUnique(s.item, list), s.appended) << s.item;
    EXPECT_EQ(list, s.list) << s.item;
  }
}

TEST(AppendUniqueTest, TrailBytesAndEmptyElements) {
  // 0x815B (ー) has a trail byte that looks like '['; 0x8D3B is no real
  // character but its second byte is ';' and must not split an element.
  std::string list = "\x8d;x";
  EXPECT_TRUE(AppendUnique("x", list));
  EXPECT_EQ(list, "\x8d;x;x");

  std::string empty;
  EXPECT_TRUE(AppendUnique("", empty));
  EXPECT_EQ(empty, "");
  EXPECT_TRUE(AppendUnique("a", empty));  // no ';' in front of the first
  EXPECT_EQ(empty, "a");
  EXPECT_TRUE(AppendUnique("", empty));
  EXPECT_EQ(empty, "a;");
  EXPECT_FALSE(AppendUnique("", empty));
  EXPECT_EQ(empty, "a;");
}

TEST(FoldFullWidthTest, Cases) {
  struct Case {
    unsigned char lead, trail, byte;
  } cases[] = {
      {0x82, 0x60, 0x41}, {0x82, 0x79, 0x5A}, {0x82, 0x81, 0x61},
      {0x82, 0x9A, 0x7A}, {0x82, 0x4F, 0x30}, {0x82, 0x58, 0x39},
      {0x81, 0x40, 0x20}, {0x81, 0x45, 0xA5}, {0x81, 0x8F, 0x5C},
      {0x81, 0x67, 0x22}, {0x81, 0x97, 0x40}, {0x81, 0x5F, 0x61},
      {0x81, 0x75, 0x61}, {0x88, 0x9F, 0x61}, {0x82, 0x59, 0x61},
      {0x82, 0x80, 0x61}, {0x81, 0x60, 0x7E}, {0x81, 0x5B, 0x2D},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldFullWidth(c.lead, c.trail), c.byte)
        << std::hex << int(c.lead) << " " << int(c.trail);
  }
}

TEST(FoldFullWidthTest, SymbolTableHasFortyFourCodes) {
  int symbols = 0;
  for (unsigned code = 0x8140; code <= 0x8197; ++code) {
    if (FoldFullWidth(code >> 8, code & 0xFF) != 'a') ++symbols;
  }
  EXPECT_EQ(symbols, 44);
}

}  // namespace
}  // namespace glossmill
