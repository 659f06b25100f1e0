#include "converter/word_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

using test::ReadFile;
using test::RunGlossmill;
using test::TempDir;
using test::WriteFile;

TEST(HeaderPathForTest, FolderOfTheProgram) {
  EXPECT_EQ(HeaderPathFor("glossmill"), "header.dat");
  EXPECT_EQ(HeaderPathFor("./glossmill"), "./header.dat");
  EXPECT_EQ(HeaderPathFor("/opt/g m/bin/glossmill"), "/opt/g m/bin/header.dat");
  EXPECT_EQ(HeaderPathFor("/glossmill"), "/header.dat");
}

// A run over one small body dump, with `header` as "header.dat" beside the
// program name (none when null).
struct HeaderRun {
  test::RunResult result;
  std::string output;
};

HeaderRun RunWithHeader(const char* header, bool headerIsFolder = false) {
  TempDir dir;
  WriteFile(dir / "00.txt", "[ID=00:x]\n[1:0]<1F41><0100>A<1F61>a\n");
  if (header) WriteFile(dir / "header.dat", header);
  if (headerIsFolder) std::filesystem::create_directory(dir / "header.dat");
  HeaderRun run;
  run.result = RunGlossmill(dir.path(), dir / "glossmill", {"00.txt"});
  run.output = ReadFile(dir / "output.txt");
  return run;
}

TEST(CopyHeaderTest, LineEndsBecomeCrLf) {
  HeaderRun run = RunWithHeader("; header\nsecond\r\nthird");
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.err, "");
  // The last header line has no line end, so the first row continues it.
  EXPECT_EQ(run.output, "; header\r\nsecond\r\nthird1\tA\t\t\t\ta\t\t\t\t1\r\n");
}

TEST(CopyHeaderTest, MissingEmptyOrFolder) {
  for (int variant = 0; variant < 3; ++variant) {
    HeaderRun run = variant == 0   ? RunWithHeader(nullptr)
                    : variant == 1 ? RunWithHeader("")
                                   : RunWithHeader(nullptr, true);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.output, "1\tA\t\t\t\ta\t\t\t\t1\r\n");
    if (variant == 1) {
      EXPECT_EQ(run.result.err, "");
    } else {
      EXPECT_TRUE(run.result.err.starts_with("unable to open header file: /"));
      EXPECT_TRUE(run.result.err.ends_with("/header.dat"));
      EXPECT_EQ(run.result.out,
                "processing file 0x00...   done.\nwriting to file: "
                "output.txtcomplete.\n");
    }
  }
}

TEST(WriteWordListTest, GroupNumbersEveryThreeThousandRows) {
  TempDir dir;
  std::string dump = "[ID=00:x]\n";
  std::string expected;
  for (int n = 1; n <= 6001; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "[%X:0]<1F41><0100>%d<1F61>b\n", n, n);
    dump += line;
    expected += std::to_string(n) + "\t" + std::to_string(n) + "\t\t\t\tb\t\t\t\t" +
                std::to_string(n / 3000 + 1) + "\r\n";
  }
  WriteFile(dir / "00.txt", dump);
  auto result = RunGlossmill(dir.path(), "glossmill", {"00.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile(dir / "output.txt"), expected);
  EXPECT_NE(expected.find("\n2999\t2999\t\t\t\tb\t\t\t\t1\r\n3000\t3000\t\t\t\tb\t\t\t\t2\r\n"),
            std::string::npos);
  EXPECT_NE(expected.find("\n5999\t5999\t\t\t\tb\t\t\t\t2\r\n6000\t6000\t\t\t\tb\t\t\t\t3\r\n"),
            std::string::npos);
}

TEST(WriteWordListTest, ReferencesBecomeEntryNumbers) {
  TempDir dir;
  WriteFile(dir / "00.txt",
            "[ID=00:x]\n"
            "[1:0]<1F41><0100>A<1F61>see<1F62>[3:10]and<1F62>[2:0]\n"
            "[2:0]<1F41><0100>B<1F61>before all<1F62>[0:7FF]<1F62>[1:0]\n"
            "[3:0]<1F41><0100>C<1F61>none\n");
  auto result = RunGlossmill(dir.path(), "glossmill", {"00.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile(dir / "output.txt"),
            "1\tA\t\t\t\tseeand\t3;2\t\t\t1\r\n"
            "2\tB\t\t\t\tbefore all\t1\t\t\t1\r\n"
            "3\tC\t\t\t\tnone\t\t\t\t1\r\n");
}

TEST(WriteWordListTest, ManyReferencesAreAllKept) {
  TempDir dir;
  std::string dump = "[ID=00:x]\n[1:0]<1F41><0100>A<1F61>";
  std::string refs;
  for (int i = 0; i < 400; ++i) {
    dump += "<1F62>[1:0]";
    refs += i ? ";1" : "1";
  }
  WriteFile(dir / "00.txt", dump + "\n");
  auto result = RunGlossmill(dir.path(), "glossmill", {"00.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile(dir / "output.txt"), "1\tA\t\t\t\t\t" + refs + "\t\t\t1\r\n");
}

}  // namespace
}  // namespace glossmill
