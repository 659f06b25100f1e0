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

}  // namespace
}  // namespace glossmill
