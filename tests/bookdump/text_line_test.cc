#include "bookdump/text_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bookdump {
namespace {

TEST(JisToShiftJisTest, Cases) {
  // Expected codes are the CP932 codes of the characters.
  struct Case {
    uint16_t jis;
    uint16_t sjis;
  } cases[] = {
      {0x2121, 0x8140},  // ideographic space: first row, first cell
      {0x215F, 0x817E},  // ×: last cell before the trail byte skips 0x7F
      {0x2160, 0x8180},  // ÷: first cell after it
      {0x217E, 0x819E},  // ◇: last cell of an odd row
      {0x2221, 0x819F},  // ◆: an even row shares the odd row's lead byte
      {0x2422, 0x82A0},  // あ
      {0x2D21, 0x8740},  // ①
      {0x3021, 0x889F},  // 亜
      {0x3F5E, 0x907D},  // 十
      {0x493D, 0x955C},  // 表: trail byte 0x5C, the backslash of ASCII
      {0x5C5D, 0x9EDB},
      {0x5E7E, 0x9FFC},  // last row on lead bytes 0x81-0x9F
      {0x5F21, 0xE040},  // 漾: first row on lead bytes 0xE0 and up
      {0x7E21, 0xEF9F},
      {0x7E7E, 0xEFFC},  // row and cell 0x7E
      {0x2020, 0},       {0x2120, 0},  {0x217F, 0},  {0x7F21, 0},
      {0xA121, 0},       {0x1F41, 0},  {0x0000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JisToShiftJis(c.jis), c.sjis) << std::hex << "jis " << c.jis;
  }
}

TEST(FormatPositionTest, Cases) {
  struct Case {
    uint32_t block;
    uint32_t offset;
    const char* text;
  } cases[] = {
      {0x100, 0x20, "[00000100:0020]"},
      {0x1A2, 0xF0, "[000001A2:00F0]"},
      {0, 0, "[00000000:0000]"},
      {0x1A2, 0x7FF, "[000001A2:07FF]"},
      {0x1A2, 0x800, "[000001A3:0000]"},
      {0x1A2, 0x801, "[000001A3:0001]"},
      {0x1A2, 0x1000, "[000001A4:0000]"},
      {0xFFFFFFFF, 0x7FF, "[FFFFFFFF:07FF]"},
      {0xFFFFFFFF, 0x800, "[100000000:0000]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPosition(c.block, c.offset), c.text);
  }
}

TEST(ControlCodeParameterWordsTest, OnlyCodesWhoseParameterTheConverterReads) {
  struct Case {
    uint8_t code;
    size_t words;
  } cases[] = {
      {0x09, 1}, {0x41, 1}, {0xE0, 1}, {0x02, 0}, {0x04, 0}, {0x0A, 0},
      {0x61, 0}, {0x42, 0}, {0xE1, 0}, {0x14, 0}, {0x00, 0}, {0xFF, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ControlCodeParameterWords(c.code), c.words) << std::hex << "code " << int{c.code};
  }
}

std::string Sjis(std::initializer_list<unsigned> bytes) {
  std::string s;
  for (unsigned b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(ConvertTextTest, GoodText) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string text;
  } cases[] = {
      {"nothing", {}, ""},
      {"keyword with its parameter, as the body dump shows it",
       {0x1F, 0x41, 0x01, 0x00, 0x24, 0x35, 0x1F, 0x61, 0x1F, 0x0A},
       "<1F41><0100>" + Sjis({0x82, 0xB3}) + "<1F61><1F0A>"},
      {"indent and decoration parameters",
       {0x1F, 0x09, 0x00, 0x02, 0x1F, 0xE0, 0x00, 0x01, 0x49, 0x3D, 0x1F, 0xE1},
       "<1F09><0002><1FE0><0001>" + Sjis({0x95, 0x5C}) + "<1FE1>"},
      {"a parameter that looks like a control code stays a parameter",
       {0x1F, 0x41, 0x1F, 0x61, 0x21, 0x21},
       "<1F41><1F61>" + Sjis({0x81, 0x40})},
      {"codes without parameters, hex in upper case",
       {0x1F, 0x02, 0x1F, 0x04, 0x23, 0x41, 0x1F, 0x05, 0x1F, 0xAB, 0x1F, 0x03},
       "<1F02><1F04>" + Sjis({0x82, 0x60}) + "<1F05><1FAB><1F03>"},
      {"external characters keep their codes",
       {0xA1, 0x21, 0x24, 0x22, 0xB0, 0x7E, 0xFE, 0x21},
       "<A121>" + Sjis({0x82, 0xA0}) + "<B07E><FE21>"},
  };
  for (const Case& c : cases) {
    std::string out = "kept:";
    size_t errorOffset = 99;
    std::string error;
    EXPECT_TRUE(ConvertText(c.bytes, out, errorOffset, error)) << c.name << ": " << error;
    EXPECT_EQ(out, "kept:" + c.text) << c.name;
  }
}

TEST(ConvertTextTest, BadTextStopsAtTheFaultyUnit) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t errorOffset;
    std::string textBefore;
  } cases[] = {
      {"lone last byte", {0x24, 0x22, 0x24}, 2, Sjis({0x82, 0xA0})},
      {"lone control lead", {0x1F}, 0, ""},
      {"keyword cut off before its parameter", {0x24, 0x22, 0x1F, 0x41}, 2, Sjis({0x82, 0xA0})},
      {"keyword with half a parameter", {0x1F, 0x41, 0x01}, 0, ""},
      {"ASCII blank", {0x24, 0x22, 0x20, 0x41}, 2, Sjis({0x82, 0xA0})},
      {"JIS first byte, second out of range", {0x24, 0x7F}, 0, ""},
      {"zero padding", {0x00, 0x00}, 0, ""},
      {"byte above the external range", {0xFF, 0x21}, 0, ""},
      {"byte below it", {0xA0, 0x21}, 0, ""},
      {"external first byte, second out of range", {0xA1, 0xA1}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    size_t errorOffset = 99;
    std::string error;
    EXPECT_FALSE(ConvertText(c.bytes, out, errorOffset, error)) << c.name;
    EXPECT_EQ(errorOffset, c.errorOffset) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(out, c.textBefore) << c.name;
  }
}

}  // namespace
}  // namespace bookdump
