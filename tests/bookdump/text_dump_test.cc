/*
 * Tests TextDumper, which is fed an area's bytes in pieces and writes one line per stretch of
 * text, each starting with the page and offset of its first byte. Characters come out converted,
 * every other unit as a hex token in angle brackets, and control codes and zero padding decide
 * where lines end. Damaged units at the area's end are still written and recorded as problems.
 * Dump collects and clears the output after each Feed and once more after Finish, so the tests
 * also check that partial state survives between calls.
 */
#include "bookdump/text_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bookdump {
namespace {

using Bytes = std::vector<uint8_t>;

std::string Sjis(std::initializer_list<unsigned> bytes) {
  std::string s;
  for (unsigned b : bytes) s += static_cast<char>(b);
  return s;
}

// Dumps `bytes` as an area starting on page 2, fed in pieces of `piece`
// bytes (0: all at once), the output cleared after each piece as the
// program does.
std::string Dump(const Bytes& bytes, size_t piece = 0, std::vector<TextProblem>* problems = nullptr) {
  TextDumper dumper(2);
  std::string out;
  // With piece 0 the step exceeds the size, so the loop feeds the whole buffer once, or not at all
  // when it is empty.
  const size_t step = piece == 0 ? bytes.size() + 1 : piece;
  for (size_t at = 0; at < bytes.size(); at += step) {
    const size_t n = std::min(step, bytes.size() - at);
    dumper.Feed({bytes.data() + at, n});
    out += dumper.output();
    dumper.ClearOutput();
  }
  dumper.Finish();
  out += dumper.output();
  if (problems) *problems = dumper.problems();
  return out;
}

// A reference target's six bytes are read as decimal digits: 00 00 01 23 gives page 123 = 0x7B and
// 00 94 gives offset 94 = 0x5E. After zero padding the next line starts at the next nonzero unit,
// offset 0006 in the padding case.
TEST(TextDumperTest, UnitsAndLines) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::string lines;
  } cases[] = {
      {"nothing", {}, ""},
      {"an entry as a book starts: begin of text, indent, keyword, newline",
       {0x1F, 0x02, 0x1F, 0x09, 0x00, 0x01, 0x1F, 0x41, 0x01, 0x00, 0x24, 0x35, 0x1F, 0x61, 0x1F, 0x0A,
        0x49, 0x3D},
       "[00000002:0000]<1F02>\r\n"
       "[00000002:0002]<1F09><0001><1F41><0100>" + Sjis({0x82, 0xB3}) + "<1F61><1F0A>\r\n"
       "[00000002:0010]" + Sjis({0x95, 0x5C}) + "\r\n"},
      {"a keyword after text on its line starts a line, after codes alone it does not",
       {0x24, 0x22, 0x1F, 0x41, 0x01, 0x00, 0x24, 0x24},
       "[00000002:0000]" + Sjis({0x82, 0xA0}) + "\r\n[00000002:0002]<1F41><0100>" + Sjis({0x82, 0xA2}) +
           "\r\n"},
      {"a newline inside a keyword keeps the heading on its line",
       {0x1F, 0x41, 0x01, 0x00, 0x24, 0x22, 0x1F, 0x0A, 0x24, 0x24, 0x1F, 0x61, 0x1F, 0x0A},
       "[00000002:0000]<1F41><0100>" + Sjis({0x82, 0xA0}) + "<1F0A>" + Sjis({0x82, 0xA2}) +
           "<1F61><1F0A>\r\n"},
      {"end of text ends the line",
       {0x24, 0x22, 0x1F, 0x03, 0x24, 0x24},
       "[00000002:0000]" + Sjis({0x82, 0xA0}) + "<1F03>\r\n[00000002:0004]" + Sjis({0x82, 0xA2}) + "\r\n"},
      {"a reference target becomes the position glossmill reads, BCD to hex",
       {0x1F, 0x42, 0x24, 0x22, 0x1F, 0x62, 0x00, 0x00, 0x01, 0x23, 0x00, 0x94},
       "[00000002:0000]<1F42>" + Sjis({0x82, 0xA0}) + "<1F62>[0000007B:005E]\r\n"},
      {"a target that is no BCD stays tokens",
       {0x1F, 0x62, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00},
       "[00000002:0000]<1F62><0000><000A><0000>\r\n"},
      {"parameters that look like codes or padding stay parameters",
       {0x1F, 0x41, 0x1F, 0x0A, 0x1F, 0xE0, 0x00, 0x00, 0x23, 0x41},
       "[00000002:0000]<1F41><1F0A><1FE0><0000>" + Sjis({0x82, 0x60}) + "\r\n"},
      {"begin reference takes a parameter only before 00",
       {0x1F, 0x42, 0x00, 0x01, 0x1F, 0x42, 0x1F, 0x04},
       "[00000002:0000]<1F42><0001><1F42><1F04>\r\n"},
      {"external characters and other units are tokens",
       {0xA1, 0x21, 0xFE, 0x7E, 0x20, 0x41, 0x24, 0x7F, 0x1F, 0xAB},
       "[00000002:0000]<A121><FE7E><2041><247F><1FAB>\r\n"},
      {"zero padding writes nothing and ends the line",
       {0x24, 0x22, 0x00, 0x00, 0x00, 0x00, 0x24, 0x24, 0x00, 0x00},
       "[00000002:0000]" + Sjis({0x82, 0xA0}) + "\r\n[00000002:0006]" + Sjis({0x82, 0xA2}) + "\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<TextProblem> problems;
    EXPECT_EQ(Dump(c.bytes, 0, &problems), c.lines) << c.name;
    // Only the target that is no BCD may report a problem; every other case must dump without any.
    EXPECT_TRUE(problems.empty() || std::string(c.name).find("no BCD") != std::string::npos) << c.name;
  }
}

TEST(TextDumperTest, PositionsCountPagesFromTheAreasFirstPage) {
  // The 2046 leading zeros write nothing, so the first line starts at 07FE; byte 2048 is offset 0
  // of page 3, and after the newline code the next line starts at page 3 offset 2.
  Bytes bytes(2048 + 4, 0);
  bytes[2046] = 0x24, bytes[2047] = 0x22;  // last unit of page 2
  bytes[2048] = 0x1F, bytes[2049] = 0x0A;  // first of page 3
  bytes[2050] = 0x24, bytes[2051] = 0x24;
  EXPECT_EQ(Dump(bytes), "[00000002:07FE]" + Sjis({0x82, 0xA0}) + "<1F0A>\r\n[00000003:0002]" +
                             Sjis({0x82, 0xA2}) + "\r\n");
}

TEST(TextDumperTest, PiecesOfAnySizeGiveTheSameLines) {
  // Units and a long control code cut at every possible place.
  Bytes bytes = {0x1F, 0x02, 0x1F, 0x09, 0x00, 0x02, 0x1F, 0x41, 0x01, 0x00, 0x24, 0x35, 0x1F, 0x61};
  const Bytes movie = {0x1F, 0x39};
  bytes.insert(bytes.end(), movie.begin(), movie.end());
  bytes.insert(bytes.end(), 44, 0x11);
  for (uint8_t b : {0x1F, 0x62, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x1F, 0x0A, 0xA1, 0x21}) bytes.push_back(b);
  const std::string whole = Dump(bytes);
  // Piece sizes 1 to 71 cut the 72 bytes at every place, inside units, the 1F39 code with its 44
  // following bytes and the reference target, and each must give the one-piece dump.
  for (size_t piece = 1; piece < bytes.size(); ++piece) {
    EXPECT_EQ(Dump(bytes, piece), whole) << "pieces of " << piece;
  }
}

TEST(TextDumperTest, DamageAtTheAreasEndIsWrittenAndReported) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::string lines;
    uint64_t at;
  } cases[] = {
      {"a control code cut off before its parameter",
       {0x24, 0x22, 0x1F, 0x41, 0x01},
       "[00000002:0000]" + Sjis({0x82, 0xA0}) + "<1F41><01>\r\n", 2},
      {"a lone last byte", {0x24, 0x22, 0x24}, "[00000002:0000]" + Sjis({0x82, 0xA0}) + "<24>\r\n", 2},
      {"a reference cut in its target", {0x1F, 0x62, 0x00, 0x00}, "[00000002:0000]<1F62><0000>\r\n", 0},
  };
  for (const Case& c : cases) {
    std::vector<TextProblem> problems;
    EXPECT_EQ(Dump(c.bytes, 0, &problems), c.lines) << c.name;
    ASSERT_EQ(problems.size(), 1u) << c.name;
    // The reported position is the area offset of the cut unit: 2 for the 1F41 code and for the
    // lone 0x24, 0 for the reference whose target ends after two bytes.
    EXPECT_EQ(problems[0].at, c.at) << c.name;
  }
}

TEST(TextDumperTest, LongLinesBreakButNotInsideAHeading) {
  // Text without any line-ending code: lines of about kLongLine bytes.
  Bytes text;
  for (int i = 0; i < 3000; ++i) text.insert(text.end(), {0x24, 0x22});
  const std::string lines = Dump(text);
  size_t start = 0, count = 0;
  while (start < lines.size()) {
    const size_t end = lines.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    // A line breaks only once it has passed kLongLine, so it may exceed it by one two-byte
    // character.
    EXPECT_LE(end - start, TextDumper::kLongLine + 2);
    start = end + 2;
    ++count;
  }
  // 3000 characters at 993 a line give 3 × 993 = 2979, leaving 21 for a fourth line.
  EXPECT_EQ(count, 4u);  // 993 characters a line: 15 + 2 * 993 bytes pass kLongLine

  // The same text as a heading stays on one line up to kLongestLine.
  Bytes heading = {0x1F, 0x41, 0x01, 0x00};
  heading.insert(heading.end(), text.begin(), text.end());
  heading.insert(heading.end(), {0x1F, 0x61});
  const std::string one = Dump(heading);
  // The only line end is the final one, so all 6000 bytes of heading text stay on one line.
  EXPECT_EQ(one.find("\r\n"), one.size() - 2);
}

}  // namespace
}  // namespace bookdump
