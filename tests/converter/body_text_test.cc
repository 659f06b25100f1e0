#include "converter/body_text.h"

#include <gtest/gtest.h>

#include <random>

#include "converter/line_reader.h"
#include "converter/output_file.h"
#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct Converted {
  int status;
  std::string headings;  // titl.tmp as written
  std::string bodies;    // body.tmp as written
  ConverterState state;
};

// Runs the body conversion over a dump whose lines (without the first line)
// are given; each line gets "\n".
void Convert(const std::vector<std::string>& lines, Converted& result,
             bool useKeyHeadings = false, BodyOptions options = {}) {
  TempDir dir;
  std::string dump;
  for (const std::string& line : lines) dump += line + "\n";
  WriteFile(dir / "00.txt", dump);
  InputFile input;
  ASSERT_TRUE(input.Open(dir / "00.txt"));
  LineReader reader(input.fd());
  OutputFile headingFile, bodyFile;
  ASSERT_TRUE(headingFile.Create(dir / "titl.tmp", true));
  ASSERT_TRUE(bodyFile.Create(dir / "body.tmp", true));
  result.state.useKeyHeadings = useKeyHeadings;
  std::string out, err;
  Console console(&out, &err);
  result.status =
      ConvertBody(bodyFile, headingFile, reader, result.state, console, options);
  headingFile.Close();
  bodyFile.Close();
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
    ASSERT_EQ(result.status, 0);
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
  ASSERT_EQ(result.status, 0);
  // The italic flag set before the first entry carries over without a tag.
  EXPECT_EQ(result.headings, "One\r\nTwo\r\nThree\r\n");
  EXPECT_EQ(result.bodies,
            "seerest[x]ynext line</I>\r\n\r\ntail\r\n");
  const EntryTable& entries = result.state.entries;
  ASSERT_EQ(entries.count(), 3u);
  EXPECT_EQ(result.state.keywordCount, 3);
  EXPECT_EQ(entries.record(0).position(), (DumpPosition{0x10, 0}));
  EXPECT_EQ(entries.record(2).position(), (DumpPosition{0x11, 0}));
  ASSERT_EQ(entries.links(0).size(), 1u);
  EXPECT_EQ(entries.links(0)[0], (DumpPosition{0x1234, 0x500}));
  ASSERT_EQ(entries.links(2).size(), 1u);
  EXPECT_EQ(entries.links(2)[0], (DumpPosition{0x13, 0}));
}

TEST(ConvertBodyTest, NoKeywordWritesNothing) {
  Converted result;
  Convert({"[1:0]only text<1F0A>", std::string(5000, 'x')}, result);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.state.keywordCount, 0);
  EXPECT_EQ(result.state.entries.count(), 0u);
  EXPECT_EQ(result.headings, "");
  EXPECT_EQ(result.bodies, "");
}

TEST(ConvertBodyTest, KeyHeadingsLeaveTheHeadingFileEmpty) {
  Converted result;
  Convert({"[1:0]<1F41><0100>A<1F61>a", "[2:0]<1F41><0100>B<1F61>b"}, result, true);
  EXPECT_EQ(result.headings, "");
  EXPECT_EQ(result.bodies, "a\r\nb\r\n");
}

// A body of `length` plain bytes, then `more` on the same dump line.
std::string Filler(size_t length) { return std::string(length, 'x'); }

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ConvertBodyTest, CutsNearFourThousandBytes) {
  // 3990 bytes take one more character; the 3992nd starts a continuation.
  Converted result;
  Convert({"[1:0]<1F41><0100>H<1F61>" + Filler(3991) + "yz"}, result);
  ASSERT_EQ(result.state.entries.count(), 2u);
  EXPECT_EQ(result.bodies, Filler(3991) + "\r\nyz\r\n");
  EXPECT_EQ(result.headings, "H\r\nH\r\n");
  EXPECT_EQ(result.state.entries.record(1).headNumber, 1);
  EXPECT_EQ(result.state.entries.record(1).position(), (DumpPosition{1, 0}));
}

TEST(ConvertBodyTest, CutAtTheStartOfALine) {
  for (size_t length : {3950u, 3951u}) {
    Converted result;
    Convert({"[1:0]<1F41><0100>H<1F61>" + Filler(length), "[2:0]y"}, result);
    if (length == 3950) {
      EXPECT_EQ(result.bodies, Filler(3950) + "y\r\n");
    } else {
      EXPECT_EQ(result.bodies, Filler(3951) + "\r\ny\r\n");
      EXPECT_EQ(result.state.entries.record(1).position(), (DumpPosition{2, 0}));
    }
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
    EXPECT_EQ(result.state.entries.count(), 2u);
  }
}

TEST(ConvertBodyTest, NewlineMarkerNeedsRoom) {
  // Code tokens are copied without a check, so they can fill the body past
  // the point where plain text would have been cut.
  for (size_t length : {3990u, 3991u}) {
    Converted result;
    Convert({"[1:0]<1F41><0100>H<1F61>" + Filler(length) + "<1F14><1F0A>"}, result);
    EXPECT_EQ(result.bodies,
              Filler(length) + (length == 3990 ? "<1F14><N>\r\n" : "<1F14>\r\n"));
  }
}

TEST(ConvertBodyTest, LongLinesAreNeverLost) {
  // Much longer than any EBDump line: read whole, cut into pieces.
  Converted result;
  Convert({"[1:0]<1F41><0100>H<1F61>" + Filler(150000)}, result);
  std::string expected;
  for (size_t left = 150000; left > 0;) {
    size_t piece = std::min<size_t>(left, 3991);
    expected += Filler(piece) + "\r\n";
    left -= piece;
  }
  EXPECT_EQ(result.bodies, expected);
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
    const std::string text = Repeat(c.piece, static_cast<int>((1 << 20) / c.piece.size()));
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
  ConverterState state;
  TempDir dir;
  OutputFile headingFile, bodyFile;
  ASSERT_TRUE(headingFile.Create(dir / "titl.tmp", true));
  ASSERT_TRUE(bodyFile.Create(dir / "body.tmp", true));
  std::string out, err;
  Console console(&out, &err);
  // The second dump's preface holds a reference: it belongs to no entry.
  const std::string dumps[] = {
      "[1:0]<1F41><0100>A<1F61>a\n",
      "[1:0]preface<1F62>[1:0]\n[2:0]<1F41><0100>B<1F61>b\n"};
  for (const std::string& dump : dumps) {
    WriteFile(dir / "dump.txt", dump);
    InputFile input;
    ASSERT_TRUE(input.Open(dir / "dump.txt"));
    LineReader reader(input.fd());
    ASSERT_EQ(ConvertBody(bodyFile, headingFile, reader, state, console), 0);
  }
  headingFile.Close();
  bodyFile.Close();
  EXPECT_EQ(ReadFile(dir / "titl.tmp"), "A\r\nB\r\n");
  EXPECT_EQ(ReadFile(dir / "body.tmp"), "a\r\nb\r\n");
  ASSERT_EQ(state.entries.count(), 2u);
  EXPECT_EQ(state.entries.record(1).number, 2);
  EXPECT_TRUE(state.entries.links(0).empty());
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
    ASSERT_EQ(fast.state.entries.count(), slow.state.entries.count());
  }
}

}  // namespace
}  // namespace glossmill
