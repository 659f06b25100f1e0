#include "converter/body_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <tuple>

#include "converter/line_reader.h"
#include "converter/temp_files.h"
#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

using test::Filler;
using test::LinesFrom;
using test::ReadFile;
using test::Repeat;
using test::TempDir;

struct Converted {
  int status;
  std::string headings;  // titl.tmp as written
  std::string bodies;    // body.tmp as written
  EntryTable entries;
  int keywordCount = 0;
};

// Runs the body conversion over a dump whose lines (without the first line)
// are given; each line gets "\n".
void Convert(const std::vector<std::string>& lines, Converted& result,
             bool useKeyHeadings = false, BodyOptions options = {}) {
  TempDir dir;
  std::string dump;
  for (const std::string& line : lines) dump += line + "\n";
  TempFiles files;
  ASSERT_TRUE(files.Create(dir.path()));
  std::string out, err;
  Console console(&out, &err);
  result.status = ConvertBody(files, LinesFrom(dump), useKeyHeadings, result.entries,
                              result.keywordCount, console, options);
  ASSERT_TRUE(files.Rewind());  // flushed, for reading
  result.headings = ReadFile(dir / "titl.tmp");
  result.bodies = ReadFile(dir / "body.tmp");
}

// One entry, from a single dump line: its heading and body line.
struct LineCase {
  std::string content;  // behind "[10:0]<1F41><0100>"
  std::string heading;
  std::string body;
};

TEST(ConvertBodyTest, MarkupOfOneEntry) {
  const LineCase cases[] = {
      {"ABC<1F61>text<1F0A>more", "ABC", "text<N>more"},
      {"ABC", "ABC", ""},  // the heading runs to the line end
      {"H<1F61><1F09><0003>x", "H", "   x"},
      {"H<1F61><1F09><0012>x", "H", "            x"},
      {"H<1F61><1F09><000A>x", "H", "x"},
      {"H<1F61><1F09>< -2 >x", "H", "x"},
      {"H<1F61><1F09><  +2>x", "H", "  x"},
      {"H<1F61><1F09>x", "H", "x"},  // no parameter: nothing
      {"H<1F61><1FE0><0001>word<1FE1>", "H", "<I>word</I>"},
      {"H<1F61><1FE0><0001>a<1FE0><0001>b<1FE1><1FE1>", "H", "<I>ab</I>"},
      {"H<1F61><1F06>2<1F07><1F0E>3<1F0F>", "H", "<S>2</S><U>3</U>"},
      {"H<1F61><1F14>x<1f14>", "H", "<1F14>x<1f14>"},
      {"H<1F61><1G14>", "H", "<1G14>"},
      {"H<1F61><1F02>a<1F03><1F42>b", "H", "ab"},
      {"H<1F61>a<b>c<", "H", "a<b>c<"},
      // Narrow mode: full-width letters, digits and quotes fold to one byte;
      // a quote in the body is doubled, in the heading it is not.
      {"<1F04>\x81\x67\x82\x60<1F61>\x82\x60\x82\x82\x82\x50\x81\x67\x88\x9f<1F05>"
       "\x82\x60",
       "\"A", "Ab1\"\"a\x82\x60"},
      // Indentation and newlines inside the heading go to the body.
      {"He<1F09><0002>ad<1F0A><1F61>b", "Head", "  <N>b"},
      // Styles opened in the heading are tagged there.
      {"<1FE0><0001>H<1F61>b", "<I>H", "b</I>"},
      // A trail byte that looks like '<' or '[' belongs to its character.
      {"H<1F61>\x95\x5c\x81<1F41>", "H", "\x95\x5c\x81<1F41>"},
      // A broken lead byte at the line end is dropped.
      {"H<1F61>ab\x82", "H", "ab"},
      {std::string("H<1F61>\x00x", 9), "H", std::string("\x00x", 2)},
  };
  for (const LineCase& c : cases) {
    Converted result;
    Convert({"[10:0]<1F41><0100>" + c.content}, result);
    ASSERT_EQ(result.status, kSuccess);
    EXPECT_EQ(result.headings, c.heading + "\r\n") << c.content;
    EXPECT_EQ(result.bodies, c.body + "\r\n") << c.content;
  }
}

TEST(ConvertBodyTest, EntriesReferencesAndPreface) {
  Converted result;
  Convert({"[5:0]before <1F62>[1:0]<1FE0><0001>preface",
           "no prefix<1F41><0100>lost",
           "[10:0]<1F41><0100>One<1F61>see<1F62>[1234:0500]rest<1F62>[x]y",
           "[10:40]next line",
           "[11:0]<1F41><0100>Two<1F41><0100>Three",
           "[11:10]<1F61>tail<1F62>[12:800]"},
          result);
  ASSERT_EQ(result.status, kSuccess);
  EXPECT_EQ(result.headings, "One\r\nTwo\r\nThree\r\n")
      << "one heading line per <1F41>; a line without a position is skipped whole";
  EXPECT_EQ(result.bodies, "seerest[x]ynext line</I>\r\n\r\ntail\r\n")
      << "text before the first <1F41> is dropped, the italic it opens carries over "
         "without a tag; a <1F62> without a position leaves its bracket as text";
  const EntryTable& entries = result.entries;
  ASSERT_EQ(entries.count(), 3u);
  EXPECT_EQ(result.keywordCount, 3);
  EXPECT_EQ(entries.record(0).position(), (DumpPosition{0x10, 0}))
      << "an entry is made at the line that holds its <1F41>";
  EXPECT_EQ(entries.record(2).position(), (DumpPosition{0x11, 0}))
      << "two <1F41> on one line share its position";
  ASSERT_EQ(entries.links(0).size(), 1u)
      << "a reference before the first <1F41> belongs to no entry";
  EXPECT_EQ(entries.links(0)[0], (DumpPosition{0x1234, 0x500}));
  ASSERT_EQ(entries.links(2).size(), 1u) << "a reference belongs to the entry it stands in";
  EXPECT_EQ(entries.links(2)[0], (DumpPosition{0x13, 0})) << "offset 800 is the next block's 0";
}

TEST(ConvertBodyTest, NoKeywordWritesNothing) {
  Converted result;
  Convert({"[1:0]only text<1F0A>", Filler(5000)}, result);
  EXPECT_EQ(result.status, kSuccess);
  EXPECT_EQ(result.keywordCount, 0);
  EXPECT_EQ(result.entries.count(), 0u);
  EXPECT_EQ(result.headings, "");
  EXPECT_EQ(result.bodies, "");
}

TEST(ConvertBodyTest, KeyHeadingsLeaveTheHeadingFileEmpty) {
  Converted result;
  Convert({"[1:0]<1F41><0100>A<1F61>a", "[2:0]<1F41><0100>B<1F61>b"}, result, true);
  EXPECT_EQ(result.headings, "");
  EXPECT_EQ(result.bodies, "a\r\nb\r\n");
}

TEST(ConvertBodyTest, CutsNearFourThousandBytes) {
  // 3990 bytes take one more character; the 3992nd starts a continuation.
  Converted result;
  Convert({"[1:0]<1F41><0100>H<1F61>" + Filler(3991) + "yz"}, result);
  ASSERT_EQ(result.entries.count(), 2u);
  EXPECT_EQ(result.bodies, Filler(3991) + "\r\nyz\r\n");
  EXPECT_EQ(result.headings, "H\r\nH\r\n");
  EXPECT_EQ(result.entries.record(1).headNumber, 1);
  EXPECT_EQ(result.entries.record(1).position(), (DumpPosition{1, 0}));
}

TEST(ConvertBodyTest, CutAtTheStartOfALine) {
  // A body of more than 3950 bytes is cut before the next line is read; the
  // continuation is made at that line.
  struct Case {
    size_t length;  // of the body when the line [2:0] starts
    std::string bodies;
    DumpPosition lastEntry;
  } cases[] = {
      {3950, Filler(3950) + "y\r\n", {1, 0}},
      {3951, Filler(3951) + "\r\ny\r\n", {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Converted result;
    Convert({"[1:0]<1F41><0100>H<1F61>" + Filler(c.length), "[2:0]y"}, result);
    EXPECT_EQ(result.bodies, c.bodies);
    EXPECT_EQ(result.entries.record(result.entries.count() - 1).position(), c.lastEntry);
  }
}

TEST(ConvertBodyTest, CutClosesAndReopensStyles) {
  struct Case {
    std::string content;  // behind the heading
    std::string bodies;
  } cases[] = {
      // Italic and subscript stay open across the cut.
      {"<1FE0><0001><1F06>" + Filler(3985) + "yz<1F07><1FE1>",
       "<I><S>" + Filler(3985) + "</I></S>\r\n<S><I>yz</S></I>\r\n"},
      // A superscript opened right before the cut loses its tag there.
      {Filler(3988) + "<1F0E>yz<1F0F>",
       Filler(3988) + "\r\n<U>yz</U>\r\n"},
      // Closing tags are appended one behind the other.
      {"<1FE0><0001>" + Filler(3985) + "<1F0E>y",
       "<I>" + Filler(3985) + "<U></I></U>\r\n<U><I>y</I></U>\r\n"},
  };
  for (const Case& c : cases) {
    Converted result;
    Convert({"[1:0]<1F41><0100>H<1F61>" + c.content}, result);
    EXPECT_EQ(result.bodies, c.bodies) << c.content.substr(0, 20);
    EXPECT_EQ(result.entries.count(), 2u);
  }
}

TEST(ConvertBodyTest, NewlineMarkerNeedsRoom) {
  // Code tokens are copied without a check, so they can fill the body past
  // the point where plain text would have been cut; <N> needs the body to
  // stay below 4000 bytes.
  struct Case {
    size_t length;  // of the plain text before the tokens
    std::string tail;
  } cases[] = {
      {3990, "<1F14><N>"},  // 3996 + 3
      {3991, "<1F14>"},     // 3997 + 3
  };
  for (const Case& c : cases) {
    Converted result;
    Convert({"[1:0]<1F41><0100>H<1F61>" + Filler(c.length) + "<1F14><1F0A>"}, result);
    EXPECT_EQ(result.bodies, Filler(c.length) + c.tail + "\r\n") << c.length;
  }
}

TEST(ConvertBodyTest, LongLinesAreNeverLost) {
  // Much longer than any EBDump line: read whole, cut into 37 pieces of 3991
  // bytes and the rest.
  Converted result;
  Convert({"[1:0]<1F41><0100>H<1F61>" + Filler(150000)}, result);
  EXPECT_EQ(result.bodies, Repeat(Filler(3991) + "\r\n", 37) + Filler(2333) + "\r\n");
}

TEST(ConvertBodyTest, ALongLineIsSearchedOnlyOnce) {
  // The search for code tokens looks at each byte of plain text at most
  // once, whether the text stands in one line of a megabyte or in ordinary
  // lines; were each cut piece searched to the line's end, one line would
  // cost some hundred times its size.
  struct Case {
    const char* what;
    std::string piece;
  } cases[] = {
      {"one-byte text", "x"},
      {"two-byte text", "\x8a\xbf"},
      {"trail bytes that look like '<'", "\x81<"},
      {"a code token now and then", Filler(200) + "<1F14>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = Repeat(c.piece, (1 << 20) / c.piece.size());
    std::vector<std::string> lines = {"[1:0]<1F41><0100>H<1F61>"};
    for (size_t at = 0; at < text.size(); at += 1000 * c.piece.size()) {
      lines.push_back("[2:0]" + text.substr(at, 1000 * c.piece.size()));
    }
    size_t oneLine = 0, ordinary = 0;
    Converted whole, split;
    Convert({lines[0] + text}, whole, false, {.bytesSearched = &oneLine});
    Convert(lines, split, false, {.bytesSearched = &ordinary});
    EXPECT_LE(oneLine, text.size());
    EXPECT_LE(ordinary, text.size());
    EXPECT_GT(oneLine, text.size() / 2);  // the count does count
  }
}

TEST(ConvertBodyTest, SecondDumpContinuesWithoutStrayLines) {
  TempDir dir;
  TempFiles files;
  ASSERT_TRUE(files.Create(dir.path()));
  EntryTable entries;
  int keywordCount = 0;
  std::string out, err;
  Console console(&out, &err);
  // The second dump's preface holds a reference: it belongs to no entry.
  const std::string dumps[] = {
      "[1:0]<1F41><0100>A<1F61>a\n",
      "[1:0]preface<1F62>[1:0]\n[2:0]<1F41><0100>B<1F61>b\n"};
  for (const std::string& dump : dumps) {
    ASSERT_EQ(ConvertBody(files, LinesFrom(dump), false, entries, keywordCount, console),
              kSuccess);
  }
  ASSERT_TRUE(files.Rewind());
  EXPECT_EQ(ReadFile(dir / "titl.tmp"), "A\r\nB\r\n");
  EXPECT_EQ(ReadFile(dir / "body.tmp"), "a\r\nb\r\n");
  ASSERT_EQ(entries.count(), 2u);
  EXPECT_EQ(entries.record(1).number, 2);
  EXPECT_TRUE(entries.links(0).empty());
}

TEST(ConvertBodyTest, CopiedRunsEqualCharacterByCharacter) {
  // Random dumps of the pieces that matter: trail bytes that look like '<',
  // lead-range trail bytes (kanji such as 8A BF 8E 9A), broken lead bytes,
  // codes of every kind, and text long enough to be cut.
  const std::string pieces[] = {
      "a", "xyz", "\x82\xa0", "\x8a\xbf\x8e\x9a", "\x81<", "\x95\x5c",
      "\xe0\xe0", "\x81", "<", "<1F41><0100>", "<1F61>", "<1F0A>",
      "<1F09><0003>", "<1FE0><0001>", "<1FE1>", "<1F04>", "<1F05>", "<1F06>",
      "<1F0E>", "<1F62>[1:0]", "<1F14>", "\x81<1F41>", std::string(300, 'w'),
      std::string(201, '\x88'), Repeat("\x8a\xbf\x8e\x9a", 100),
      Repeat("x\x82\xa0", 150),
  };
  std::mt19937 random(2024);
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> lines;
    int lineCount = 1 + static_cast<int>(random() % 40);
    for (int l = 0; l < lineCount; ++l) {
      std::string line = "[" + std::to_string(l) + ":0]";
      int pieceCount = static_cast<int>(random() % 30);
      for (int k = 0; k < pieceCount; ++k) {
        line += pieces[random() % std::size(pieces)];
      }
      lines.push_back(line);
    }
    Converted fast, slow;
    Convert(lines, fast, round % 3 == 0, {.copyRuns = true});
    Convert(lines, slow, round % 3 == 0, {.copyRuns = false});
    ASSERT_EQ(fast.bodies, slow.bodies) << "round " << round;
    ASSERT_EQ(fast.headings, slow.headings) << "round " << round;
    ASSERT_EQ(fast.entries.count(), slow.entries.count());
  }
}

// Whether two tables hold the same records with the same targets.
void ExpectSameEntries(const EntryTable& a, const EntryTable& b) {
  ASSERT_EQ(a.count(), b.count());
  for (size_t i = 0; i < a.count(); ++i) {
    const EntryRecord& x = a.record(i);
    const EntryRecord& y = b.record(i);
    ASSERT_EQ(std::tie(x.number, x.headNumber, x.linkCount, x.block, x.offset),
              std::tie(y.number, y.headNumber, y.linkCount, y.block, y.offset))
        << "record " << i;
    ASSERT_TRUE(std::ranges::equal(a.links(i), b.links(i))) << "record " << i;
  }
  // Lookups at, between and around the records: whether the table counts as
  // ascending changes how they are made.
  for (size_t i = 0; i < a.count(); ++i) {
    const DumpPosition p = a.record(i).position();
    for (DumpPosition probe : {p, DumpPosition{p.block, p.offset + 1},
                               DumpPosition{p.block, p.offset - 1}, DumpPosition{p.block, 0},
                               DumpPosition{p.block + 1, 0}}) {
      ASSERT_EQ(a.FindEntryByPosition(probe), b.FindEntryByPosition(probe))
          << probe.block << ":" << probe.offset;
    }
  }
}

// The dump converted whole and in halves; the halves must equal the whole.
void ExpectHalvesEqualWhole(const std::vector<std::string>& lines, bool keyHeadings,
                            bool* halved) {
  Converted whole, halves;
  Convert(lines, whole, keyHeadings, {.splitFrom = SIZE_MAX});
  Convert(lines, halves, keyHeadings, {.splitFrom = 0, .halved = halved});
  ASSERT_EQ(halves.status, kSuccess);
  ASSERT_TRUE(halves.bodies == whole.bodies);
  ASSERT_TRUE(halves.headings == whole.headings);
  ASSERT_EQ(halves.keywordCount, whole.keywordCount);
  ExpectSameEntries(halves.entries, whole.entries);
}

TEST(ConvertBodyTest, HalvesMeetWhereTheWholeWouldHaveGoneOn) {
  struct Case {
    const char* what;
    std::function<std::string(int)> line;  // line k of 40
  } cases[] = {
      {"every entry nearly full: cut at the start of every keyword line",
       [](int k) {
         return "[" + std::to_string(k + 1) + ":0]<1F41><0100>h<1F61><1F06>" +
                std::string(3960, 'v');
       }},
      {"positions fall back at the middle",
       [](int k) {
         const int block = k < 20 ? 100 + k : k - 19;
         return "[" + std::to_string(block) + ":0]<1F41><0100>h<1F61>a<1F62>[" +
                std::to_string(block) + ":0]";
       }},
      {"entries over several lines, styles left open",
       [](int k) {
         return "[" + std::to_string(k + 1) + ":0]" +
                (k % 3 == 0 ? "<1F41><0100>h<1F61>" : "") + "<1F0E>x<1FE0><0001>y";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    for (int k = 0; k < 40; ++k) lines.push_back(c.line(k));
    for (bool keyHeadings : {false, true}) {
      bool halved = false;
      ExpectHalvesEqualWhole(lines, keyHeadings, &halved);
      EXPECT_TRUE(halved);
    }
  }
}

TEST(ConvertBodyTest, HalvesSideBySideEqualOneAfterTheOther) {
  // Dumps cut in two at a <1F41> line near their middle: the halves meet an
  // entry cut at that line's start, styles left open, narrow text left open
  // (the second half is then converted again), references, text before the
  // first keyword, positions that step back.
  const std::string pieces[] = {
      "a", "\x82\xa0", "<1F0A>", "<1F09><0003>", "<1FE0><0001>", "<1FE1>",
      "<1F04>\x82\x60", "<1F05>", "<1F06>", "<1F0E>", "<1F62>[3:10]", "<1F62>[1:0]",
      std::string(700, 'w'), std::string(3950, 'v'), "<1F41><0100>mid<1F61>",
  };
  std::mt19937 random(77);
  int halved = 0, narrowAtTheCut = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> lines;
    const int lineCount = 2 + static_cast<int>(random() % 60);
    int block = 10;  // now and then falling low enough to be no position
    for (int l = 0; l < lineCount; ++l) {
      block += static_cast<int>(random() % 4) - (random() % 9 == 0 ? 3 : 0);
      std::string line = "[" + std::to_string(block) + ":" + std::to_string(l % 7) + "]";
      if (random() % 3 != 0) line += "<1F41><0100>h" + std::to_string(l) + "<1F61>";
      const int pieceCount = static_cast<int>(random() % 6);
      for (int k = 0; k < pieceCount; ++k) line += pieces[random() % std::size(pieces)];
      lines.push_back(line);
    }
    SCOPED_TRACE(round);
    const bool keyHeadings = round % 4 == 0;
    bool wasHalved = false;
    ExpectHalvesEqualWhole(lines, keyHeadings, &wasHalved);
    halved += wasHalved;
    // A dump whose every line opens narrow text is never halved.
    for (std::string& line : lines) line += "<1F04>";
    ExpectHalvesEqualWhole(lines, keyHeadings, &wasHalved);
    narrowAtTheCut += !wasHalved;
  }
  // Most dumps have a <1F41> line behind their middle.
  EXPECT_GT(halved, 80);
  EXPECT_EQ(narrowAtTheCut, 200);
}

}  // namespace
}  // namespace glossmill
