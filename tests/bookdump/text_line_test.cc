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

TEST(ControlCodeParameterBytesTest, Cases) {
  struct Case {
    uint8_t code;
    uint8_t next;
    size_t bytes;
  } cases[] = {
      {0x09, 0x00, 2},  {0x41, 0x01, 2},  {0xE0, 0x00, 2}, {0x1A, 0x00, 2},  // one parameter
      {0x02, 0x00, 0},  {0x0A, 0x1F, 0},  {0x61, 0x00, 0}, {0xE1, 0x00, 0},  // none
      {0x42, 0x00, 2},  {0x42, 0x1F, 0},  // begin reference: a parameter only before 00
      {0x45, 0x1F, 0},  {0x45, 0x00, 2},  // graphic block: none before another code
      {0x62, 0x00, 6},  {0x52, 0x00, 6},  {0x4F, 0x00, 32}, {0x39, 0x00, kLongestControlCode - 2},
      {0x00, 0x00, 0},  {0xFF, 0x00, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ControlCodeParameterBytes(c.code, c.next), c.bytes)
        << std::hex << "code " << int{c.code} << " next " << int{c.next};
  }
}

TEST(DecodeBcdTest, Cases) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool ok;
    uint32_t value;
  } cases[] = {
      {{0x00, 0x00, 0x01, 0x23}, true, 123},
      {{0x12, 0x34, 0x56, 0x78}, true, 12345678},
      {{0x09, 0x99}, true, 999},
      {{}, true, 0},
      {{0x00, 0x0A}, false, 0},  // a nibble above 9
      {{0xA0, 0x00}, false, 0},
  };
  for (const Case& c : cases) {
    uint32_t value = 77;
    EXPECT_EQ(DecodeBcd(c.bytes, value), c.ok) << testing::PrintToString(c.bytes);
    if (c.ok) {
      EXPECT_EQ(value, c.value) << testing::PrintToString(c.bytes);
    }
  }
}

}  // namespace
}  // namespace bookdump
