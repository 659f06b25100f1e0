// Whole runs on damaged or hostile input: each row names what is wrong and
// what the run must do about it. None may crash, hang, or pass for success
// when it is not. (Header files, unwritable folders and full disks have
// their own tests beside the writer and the driver.)
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "converter/console.h"
#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using test::BadDump;
using test::Filler;
using test::kDone;
using test::kWritten;
using test::Processing;
using test::Repeat;
using test::Row;

// A minimal well-formed body dump with CR LF line ends: an id line, then one entry at 1:0 whose
// heading is A and body a. Rows that damage a second file pair it with this, so the expected
// output starts with "processing file 0x00" done.
const std::string kBody = "[ID=00:]\r\n[1:0]<1F41><0100>A<1F61>a\r\n";
// EveryRow makes a directory under the row's file name when it meets this value instead of writing
// bytes, so the run finds a folder where it expects a dump.
const std::string kFolder = "<folder>";  // stands for a folder, not a file

// One run of the program: every file is written into a fresh temporary folder, args are passed as
// given, and status, stdout and stderr must match exactly.
struct BadInput {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
  // When set, output.txt must equal it byte for byte and body.tmp must be gone; nullopt means
  // output.txt must not exist at all. In the shown rows every nonzero status comes with nullopt
  // and every zero status with an output.
  std::optional<std::string> output;  // nullopt: no output.txt at all
};

// A 150,000-byte body: 37 rows of 3991 bytes and one of the rest.
std::string LongBodyRows() {
  // The body is cut into pieces of 3991 bytes, each piece a new row that repeats heading A: 37 ×
  // 3991 = 147,667, leaving 150,000 − 147,667 = 2,333 for row 38.
  std::string rows;
  for (int number = 1; number <= 37; ++number) rows += Row(number, "A", Filler(3991));
  return rows + Row(38, "A", Filler(2333));
}

std::vector<BadInput> Rows() {
  // The bracket holds 98 zeros, then "1:0", which is more than 99 characters, so the row expects
  // the line to yield no keyword: exit 110, "No <1F41> found." and no output.txt.
  const std::string prefix100 = "[" + std::string(98, '0') + "1:0]";  // 100 inside
  // In the failing rows stdout stops right after "processing file 0x..." with no closing text,
  // which pins the failure inside that file; rows that pass expect every file's processing line
  // followed by kWritten.
  return {
      {"empty file", {{"00.txt", ""}}, {"00.txt"}, 2, "", BadDump("00.txt"), {}},
      {"first line missing", {{"00.txt", "\n[ID=00:]\n"}}, {"00.txt"}, 2, "",
       BadDump("00.txt"), {}},
      {"first line malformed", {{"00.txt", kBody}, {"90.txt", "[ID=9:0:]\n"}},
       {"00.txt", "90.txt"}, 2, "", BadDump("90.txt"), {}},
      {"NUL bytes in the id", {{"00.txt", "[ID=\0\0:]\n"s}}, {"00.txt"}, 2, "",
       BadDump("00.txt"), {}},
      {"a dump that is a folder", {{"00.txt", kFolder}}, {"00.txt"}, 2, "",
       "unable to open source file: 00.txt", {}},
      {"a missing file", {{"00.txt", kBody}}, {"00.txt", "91.txt"}, 2, "",
       "unable to open source file: 91.txt", {}},
      {"NUL bytes in the text",
       {{"00.txt", "[ID=00:]\n[1:0]<1F41><0100>A\0B<1F61>x\0y\n"s}}, {"00.txt"}, 0,
       Processing({"00"}) + kWritten, "", Row(1, "A\0B"s, "x\0y"s)},
      {"CR LF line ends",
       {{"00.txt", "[ID=00:]\r\n[1:0]<1F41><0100>A\r\n[2:0]b\r\r\n"}}, {"00.txt"}, 0,
       Processing({"00"}) + kWritten, "", Row(1, "A", "b\r")},
      {"a lead byte at the end of a line and of the file",
       {{"00.txt", "[ID=00:]\n[1:0]<1F41><0100>A\x82\n[2:0]b\x82"}}, {"00.txt"}, 0,
       Processing({"00"}) + kWritten, "", Row(1, "A", "b")},
      {"a line over 99,999 bytes",
       {{"00.txt", "[ID=00:]\n[1:0]<1F41><0100>A<1F61>" + Filler(150000)}},
       {"00.txt"}, 0, Processing({"00"}) + kWritten, "", LongBodyRows()},
      {"a body line of nothing but code tokens",
       {{"00.txt", "[ID=00:]\n[1:0]<1F41><0100><1F61><1F0A><1F09><0002><1F14><1F02>\n"}},
       {"00.txt"}, 0, Processing({"00"}) + kWritten, "", Row(1, "", "<N>  <1F14>")},
      {"<1F62> with a broken bracket",
       {{"00.txt", "[ID=00:]\n[1:0]<1F41><0100>A<1F61>x<1F62>[1:0y<1F62>[ZZ:1]z<1F62>\n"}},
       {"00.txt"}, 0, Processing({"00"}) + kWritten, "", Row(1, "A", "x[1:0y[ZZ:1]z")},
      {"positions with nine and more hex digits",
       {{"00.txt", "[ID=00:]\n[100000001:0]<1F41><0100>A<1F61>a<1F62>[0000000001:0]\n"}},
       {"00.txt"}, 0, Processing({"00"}) + kWritten, "", Row(1, "A", "a", "1")},
      {"a bracket over 99 characters",
       {{"00.txt", "[ID=00:]\n" + prefix100 + "<1F41><0100>A\n"}}, {"00.txt"}, 110,
       Processing({"00"}) + "No <1F41> found.\n", "", {}},
      {"an index line whose bracket is closed without a TAB",
       {{"00.txt", kBody}, {"90.txt", "[ID=90:]\nID=80\nkey[0C] [1:0][20:0]\nok[0C]\t[1:0][20:0]\n"}},
       {"00.txt", "90.txt"}, 0,
       Processing({"00"}) + "processing file 0x90..." + test::SkipMessage("90", 3) + kDone +
           kWritten,
       "", Row(1, "A", "a", "", "ok")},
      {"an index line without a TAB",
       {{"00.txt", kBody}, {"90.txt", "[ID=90:]\nID=80\nkey[0C\n"}}, {"00.txt", "90.txt"},
       11, Processing({"00"}) + "processing file 0x90...", "", {}},
      {"an index line with a lead byte inside the bracket",
       {{"00.txt", kBody}, {"91.txt", "[ID=91:]\nID=80\nkey[\x81]]\t[1:0][20:0]\n"}},
       {"00.txt", "91.txt"}, 9, Processing({"00"}) + "processing file 0x91...", "", {}},
      {"an index line without '['",
       {{"00.txt", kBody}, {"81.txt", "[ID=81:]\nID=80\n00:key\t1:0\n"}},
       {"00.txt", "81.txt"}, 11, Processing({"00"}) + "processing file 0x81...", "", {}},
      {"a page header cut off after one digit on a leaf page",
       {{"00.txt", kBody}, {"90.txt", "[ID=90:]\nID=80\nok[0C]\t[1:0][20:0]\nID=8\n"}},
       {"00.txt", "90.txt"}, 11, Processing({"00"}) + "processing file 0x90...", "", {}},
      {"a page header cut off after one digit on a group page",
       {{"00.txt", kBody}, {"91.txt", "[ID=91:]\r\nID=90\r\nID=8\r\n00:ok[0C]\t[1:0][20:0]\r\n"}},
       {"00.txt", "91.txt"}, 11, Processing({"00"}) + "processing file 0x91...", "", {}},
      {"a page header cut off after one digit in the cross index",
       {{"00.txt", kBody},
        {"81.txt", "[ID=81:]\nID=00\nID=80\nID=8\n00:key[0C]\t[1:0][20:0]\nID=\n"}},
       {"00.txt", "81.txt"}, 0, Processing({"00", "81"}) + kWritten, "",
       Row(1, "A", "a", "", "", "key")},  // passed over like any unknown line
      {"a group line without '['",
       {{"00.txt", kBody}, {"81.txt", "[ID=81:]\nID=80\n80:key\n"}}, {"00.txt", "81.txt"},
       134, Processing({"00"}) + "processing file 0x81...", "", {}},
      {"member lines before any group line",
       {{"00.txt", kBody}, {"81.txt", "[ID=81:]\nID=80\nC0:[1:0]\nC0:[1:0]\n"}},
       {"00.txt", "81.txt"}, 0, Processing({"00", "81"}) + kWritten, "", Row(1, "A", "a")},
      {"group members past the end of the heading list",
       {{"00.txt", "[ID=00:]\n[1:0]<1F41><0100>A<1F61>a\n[2:0]<1F41><0100>B<1F61>b\n"},
        {"0A.txt", "[ID=0A:]\n[20:0]h0\n[20:10]h1\n"},
        {"81.txt", "[ID=81:]\nID=80\n80:g[0C][20:10]\nC0:[1:0]\nC0:[2:0]\n"}},
       {"00.txt", "0A.txt", "81.txt"}, 0, Processing({"00", "0a", "81"}) + kWritten, "",
       Row(1, "h1", "a", "", "", "g") + Row(2, "", "b", "", "", "g")},
      {"indentation that would blow a text up past 64 MiB",
       {{"00.txt", "[ID=00:]\n[1:0]<1F41><0100>A<1F61>" + Repeat("<1F09><9999>", 7000) + "\n"}},
       {"00.txt"}, 5, "processing file 0x00...memory allocation error\n   error.\n", "", {}},
      {"two body dumps",
       {{"00.txt", kBody}, {"00b.txt", "[ID=00:]\n[1:0]<1F62>[1:0]<1F41><0100>B<1F61>b<1F62>[1:0]\n"}},
       {"00.txt", "00b.txt"}, 0, Processing({"00", "00"}) + kWritten, "",
       Row(1, "A", "a") + Row(2, "B", "b", "2")},  // both start at 1:0
  };
}

// Each row runs in its own TempDir, so files from one row never reach another; SCOPED_TRACE tags
// every failed expectation with the row's description.
TEST(BadInputTest, EveryRow) {
  for (const BadInput& row : Rows()) {
    SCOPED_TRACE(row.what);
    test::TempDir dir;
    for (const auto& [name, bytes] : row.files) {
      // Compared by content, so no real dump in the table may equal the marker text.
      if (bytes == kFolder) {
        fs::create_directory(dir / name);
      } else {
        test::WriteFile(dir / name, bytes);
      }
    }
    // An empty header.dat is written in every row, so the runs differ only by the dumps and
    // arguments the row names.
    test::WriteFile(dir / "header.dat", "");
    // Runs the built program in the row's folder with the row's arguments, capturing exit status,
    // stdout and stderr.
    auto r = test::RunGlossmill(dir.path(), dir / "glossmill", row.args);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.out, row.out);
    EXPECT_EQ(r.err, row.err);
    if (row.output) {
      // ReadFile compares raw bytes, so NUL bytes and stray CRs in the expected rows must come
      // through unchanged.
      EXPECT_EQ(test::ReadFile(dir / "output.txt"), *row.output);
      // A successful run must also remove its temporary body file, not just write output.txt.
      EXPECT_FALSE(test::FileExists(dir / "body.tmp"));
    } else {
      // A failing run must leave no output.txt at all, not even one that was partly written.
      EXPECT_FALSE(test::FileExists(dir / "output.txt"));
    }
  }
}

}  // namespace
}  // namespace glossmill
