/*
 * Exercises whole converter runs end to end. Each test writes dump files into a fresh TempDir and
 * runs the program through RunGlossmill with a working folder, a program path and arguments. It
 * then checks the exit status, standard output, standard error and which files are left behind.
 * FirstLineId is tested alone on the id prefix of a dump's first line. The runs cover the usage
 * and argument-count stops, which dump ids are read and in what order, pairing of heading dumps
 * with an index, and how failures in creating, writing and allocating end the run.
 */
#include "converter/driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "converter/console.h"
#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

namespace fs = std::filesystem;
using test::FileExists;
using test::kWritten;
using test::Processing;
using test::ReadFile;
using test::Row;
using test::RunGlossmill;
using test::TempDir;
using test::WriteFile;

// A body dump with id 00 holding one line at position 1:0 with a <1F41> token. A run over it alone
// writes the single row Row(1, "A", "a"), so most runs below use it as the smallest body that
// succeeds.
const std::string kBody = "[ID=00:00000001]\r\n[1:0]<1F41><0100>A<1F61>a\r\n";

// An id needs "[ID=" exactly, upper case and at the very start, then two hex digits of either
// case, then ':'. Anything after the colon is ignored, so "[ID=0a:xx" gives 0x0A. A blank, a
// missing colon, a short line or an empty line gives -1.
TEST(FirstLineIdTest, Cases) {
  struct Case {
    std::string_view line;
    int id;
  } cases[] = {
      {"[ID=00:", 0},      {"[ID=0a:xx", 0x0A},  {"[ID=FF:", 0xFF},
      {"[ID= 0:", -1},     {"[ID=00 ", -1},      {"[ID=00", -1},
      {"[ID=0", -1},       {"[id=00:", -1},      {" [ID=00:", -1},
      {"[ID=G0:", -1},     {"", -1},
  };
  // The line itself is streamed on failure, so a broken case names its input.
  for (const Case& c : cases) EXPECT_EQ(FirstLineId(c.line), c.id) << c.line;
}

TEST(RunTest, NoArgumentsPrintsUsage) {
  TempDir dir;
  // RunGlossmill returns the status and the captured standard output and standard error of the
  // run.
  auto r = RunGlossmill(dir.path(), "glossmill", {});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out,
            "GLOSSMILL VERSION 0.02d\nBUILD DATE: 2008/11/11\n"
            "Usage: glossmill.exe file1.txt file2.txt file3.txt ... \n");
  EXPECT_EQ(r.err, "");
  // With no arguments nothing at all may be created, not even the temporary files.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Ten arguments exceed the limit of nine dumps. The run stops with 2 and prints kTooManyArguments
// in its cp932 form under the default locale, and titl.tmp is never made.
TEST(RunTest, MoreThanNineDumpsStopBeforeWriting) {
  TempDir dir;
  WriteFile(dir / "00.txt", kBody);
  std::vector<std::string> args(10, "00.txt");
  auto r = RunGlossmill(dir.path(), "glossmill", args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kTooManyArguments.cp932);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(FileExists(dir / "titl.tmp"));

  // The fixed texts are UTF-8 on a UTF-8 terminal.
  auto utf8 = RunGlossmill(dir.path(), "glossmill", args, {.locale = "C.UTF-8"});
  EXPECT_EQ(utf8.out, "\xe5\xbc\x95\xe6\x95\xb0\xe3\x81\xae\xe6\x95\xb0\xe3\x81\x8c"
                      "\xe5\xa4\x9a\xe3\x81\x99\xe3\x81\x8e\xe3\x81\xbe\xe3\x81\x99"
                      "\xe3\x80\x82");
}

// A heading dump (04) and an index dump (90) with no id-00 body are refused with kNoBodyDump on
// standard error and status 2, and neither temporary file is made.
TEST(RunTest, NoBodyDump) {
  TempDir dir;
  WriteFile(dir / "90.txt", "[ID=90:]\n");
  WriteFile(dir / "04.txt", "[ID=04:]\n");
  auto r = RunGlossmill(dir.path(), "glossmill", {"04.txt", "90.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kNoBodyDump.cp932);
  EXPECT_FALSE(FileExists(dir / "titl.tmp"));
  EXPECT_FALSE(FileExists(dir / "body.tmp"));
}

// Index 91 links entry position 1:0 to heading position 20:0, which dump 05 holds, so the row
// takes that heading and the key. A missing header.dat is reported on standard error but leaves
// the status at 0.
TEST(RunTest, OrderPairingAndUnreadIds) {
  TempDir dir;
  WriteFile(dir / "00.txt", kBody);
  WriteFile(dir / "01.txt", "[ID=01:]\nnot read at all\n");
  WriteFile(dir / "04.txt", "[ID=04:]\n[20:0]unpaired heading\n");
  WriteFile(dir / "05.txt", "[ID=05:]\n[20:0]\x82\xa0\n");
  WriteFile(dir / "91.txt", "[ID=91:]\nID=80\nkey[00]\t[1:0][20:0]\n");
  auto r = RunGlossmill(dir.path(), "glossmill",
                        {"91.txt", "05.txt", "01.txt", "04.txt", "00.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Processing({"00", "05", "91"}) + kWritten)
      << "dumps are read in the order of their ids; 04 without 90 and the id 01 "
         "are read by nobody and named nowhere";
  EXPECT_EQ(r.err, "unable to open header file: header.dat");
  EXPECT_EQ(ReadFile(dir / "output.txt"), Row(1, "\x82\xa0", "a", "", "key"))
      << "with a complete pair the heading column comes from the index";
  EXPECT_FALSE(FileExists(dir / "titl.tmp"));
  EXPECT_FALSE(FileExists(dir / "body.tmp"));
}

// Index 90 still supplies the key column without its 04 pair, while the heading column stays the
// body's "A".
TEST(RunTest, IndexWithoutItsHeadingDumpKeepsBodyHeadings) {
  TempDir dir;
  WriteFile(dir / "00.txt", kBody);
  WriteFile(dir / "90.txt", "[ID=90:]\nID=80\nkey[00]\t[1:0][20:0]\n");
  auto r = RunGlossmill(dir.path(), "glossmill", {"90.txt", "00.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Processing({"00", "90"}) + kWritten);
  EXPECT_EQ(ReadFile(dir / "output.txt"), Row(1, "A", "a", "", "key"));
}

// A body dump with no <1F41> token ends the run with 110 once the dump is processed. Both
// temporary files remain and no output.txt is written.
TEST(RunTest, BodyWithoutKeywordStopsWith110) {
  TempDir dir;
  WriteFile(dir / "00.txt", "[ID=00:]\n[1:0]text only\n");
  auto r = RunGlossmill(dir.path(), "glossmill", {"00.txt"});
  EXPECT_EQ(r.status, 110);
  EXPECT_EQ(r.out, "processing file 0x00...   done.\nNo <1F41> found.\n");
  EXPECT_TRUE(FileExists(dir / "titl.tmp"));
  EXPECT_TRUE(FileExists(dir / "body.tmp"));
  EXPECT_FALSE(FileExists(dir / "output.txt"));
}

// The line "80:no bracket" makes the index reader fail. The run ends with the reader's status,
// leaves the processing line for 0x81 unfinished, and writes nothing to standard error.
TEST(RunTest, IndexFailureEndsTheRunWithItsStatus) {
  TempDir dir;
  WriteFile(dir / "00.txt", kBody);
  WriteFile(dir / "81.txt", "[ID=81:]\nID=80\n80:no bracket\n");
  auto r = RunGlossmill(dir.path(), "glossmill", {"00.txt", "81.txt"});
  EXPECT_EQ(r.status, 134);
  EXPECT_EQ(r.out, Processing({"00"}) + "processing file 0x81...");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(FileExists(dir / "body.tmp"));
}

// Three dumps with id 00 are read in turn. The second dump's entry is numbered 2, after the first
// one's, and its keyword-free preface line adds nothing. The third, with no keyword at all, adds
// no row and does not end the run here.
TEST(RunTest, TwoBodyDumpsContinueTheNumbering) {
  TempDir dir;
  WriteFile(dir / "00.txt", kBody);
  WriteFile(dir / "00b.txt",
            "[ID=00:]\n[1:0]preface\n[5:0]<1F41><0100>B<1F61>b\n");
  WriteFile(dir / "00c.txt", "[ID=00:]\n[1:0]no keyword\n");
  auto r = RunGlossmill(dir.path(), "glossmill", {"00.txt", "00b.txt", "00c.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Processing({"00", "00", "00"}) + kWritten);
  EXPECT_EQ(ReadFile(dir / "output.txt"), Row(1, "A", "a") + Row(2, "B", "b"));
}

// Blanks and non-ASCII bytes in both the program path and the dump path are passed through
// unchanged. header.dat is looked for in "g m", beside the program, not in the working folder.
TEST(RunTest, PathsWithBlanksAndJapaneseNames) {
  TempDir dir;
  const std::string name = "\xe6\x9c\xac \xe6\x96\x87 00.txt";  // "本 文 00.txt"
  fs::create_directory(dir / "g m");
  WriteFile(dir / name, kBody);
  WriteFile(dir / "g m/header.dat", "head\n");
  auto r = RunGlossmill(dir.path(), dir / "g m/glossmill", {dir / name});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // header.dat's line is written first, its LF ending turned into CRLF.
  EXPECT_EQ(ReadFile(dir / "output.txt"), "head\r\n" + Row(1, "A", "a"));

  // A missing source is reported by its name as given, with its non-ASCII bytes unchanged.
  auto missing = RunGlossmill(dir.path(), "glossmill", {"\xe6\x9c\xac.txt"});
  EXPECT_EQ(missing.err, "unable to open source file: \xe6\x9c\xac.txt");
}

TEST(RunTest, FolderThatCannotBeWritten) {
  // Not even root may create files in /proc.
  TempDir dir;
  WriteFile(dir / "00.txt", kBody);
  // The dump path is absolute, so only creating files in the working folder fails: the run gives
  // "error creating files" and 2, and prints no processing line.
  auto r = RunGlossmill("/proc", "glossmill", {dir / "00.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error creating files");
}

TEST(RunTest, OutputThatCannotBeCreated) {
  TempDir dir;
  WriteFile(dir / "00.txt", kBody);
  // A directory standing in output.txt's place lets the body be processed and then makes the
  // output open fail.
  fs::create_directory(dir / "output.txt");
  auto r = RunGlossmill(dir.path(), "glossmill", {"00.txt"});
  EXPECT_EQ(r.status, 255);  // -1
  EXPECT_EQ(r.out, Processing({"00"}) + "writing to file: output.txt");
  EXPECT_EQ(r.err, "unable to open output file: output.txt");
  EXPECT_TRUE(FileExists(dir / "body.tmp"));
}

// Each case links one file to /dev/full, where every write fails for lack of space. A full
// output.txt still exists afterwards and the run ends with 255, after the missing header.dat is
// reported. A full body.tmp fails inside the first dump with "error writing files" and 2, so
// output is never reached.
TEST(RunTest, FullDiskIsNeverSuccess) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* full;  // the file that is a full disk
    int status;
    std::string out;
    std::string err;
    bool outputTxt;  // whether output.txt exists afterwards
  } cases[] = {
      {"output.txt", 255, Processing({"00"}) + "writing to file: output.txt",
       "unable to open header file: header.dat"
       "unable to write output file: output.txt", true},
      {"body.tmp", 2, "processing file 0x00...   error.\n", "error writing files", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    TempDir dir;
    WriteFile(dir / "00.txt", kBody);
    // The link lets c.full be opened while every write through it fails.
    fs::create_symlink("/dev/full", dir / c.full);
    auto r = RunGlossmill(dir.path(), "glossmill", {"00.txt"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(FileExists(dir / "body.tmp")) << "the temporary files stay after a failure";
    EXPECT_EQ(FileExists(dir / "output.txt"), c.outputTxt);
  }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GLOSSMILL_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GLOSSMILL_SANITIZED
#endif

TEST(RunTest, MemoryRunningOutEndsTheRunWith5) {
#ifdef GLOSSMILL_SANITIZED
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  // One 80 MB line cannot be held in 48 MB of address space, whether in the
  // body or in a heading dump (which is read while the body converts, and
  // told about in its own place).
  const std::string longLine = "[1:0]<1F41><0100>A<1F61>" + std::string(80 << 20, 'x') + "\n";
  // In the heading-dump case 90 is given so that 04 has its pair and gets read at all.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string out;
  } cases[] = {
      {"body", {{"00.txt", "[ID=00:]\n" + longLine}},
       "processing file 0x00...memory allocation error\n   error.\n"},
      {"heading dump",
       {{"00.txt", kBody}, {"04.txt", "[ID=04:]\n" + longLine}, {"90.txt", "[ID=90:]\n"}},
       Processing({"00"}) + "processing file 0x04...memory allocation error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.files) {
      WriteFile(dir / name, bytes);
      names.push_back(name);
    }
    // The run's address space is capped at 48u << 20 bytes.
    auto r = RunGlossmill(dir.path(), "glossmill", names, {.addressSpace = 48u << 20});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, c.out);
    EXPECT_FALSE(FileExists(dir / "output.txt"));
  }
}

}  // namespace
}  // namespace glossmill
