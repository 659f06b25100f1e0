#include "converter/word_list.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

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

const std::string kRow = test::Row(1, "A", "a");

// A run over one small body dump, with "header.dat" beside the program name
// made by `makeHeader` (given its path).
struct HeaderRun {
  test::RunResult result;
  std::string headerPath;
  std::string output;
};

template <typename MakeHeader>
HeaderRun RunWithHeader(const MakeHeader& makeHeader) {
  TempDir dir;
  WriteFile(dir / "00.txt", "[ID=00:x]\n[1:0]<1F41><0100>A<1F61>a\n");
  HeaderRun run;
  run.headerPath = dir / "header.dat";
  makeHeader(run.headerPath);
  run.result = RunGlossmill(dir.path(), dir / "glossmill", {"00.txt"});
  run.output = ReadFile(dir / "output.txt");
  return run;
}

TEST(CopyHeaderTest, CopiedWholeOrLeftOut) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string header;  // what the word list begins with
    bool message;        // "unable to open header file: <path>"
  } cases[] = {
      // The last line has no line end, so the first row continues it.
      {"lines ending in LF, CR LF and nothing",
       [](const std::string& path) { WriteFile(path, "; header\nsecond\r\nthird"); },
       "; header\r\nsecond\r\nthird", false},
      {"an empty file", [](const std::string& path) { WriteFile(path, ""); }, "", false},
      {"no file", [](const std::string&) {}, "", true},
      {"a folder", [](const std::string& path) { fs::create_directory(path); }, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeaderRun run = RunWithHeader(c.make);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.output, c.header + kRow);
    EXPECT_EQ(run.result.err, c.message ? "unable to open header file: " + run.headerPath : "");
    EXPECT_EQ(run.result.out,
              test::Processing({"00"}) + test::kWritten);
  }
}

// True when reading `path` fails with an error of the file, not its end.
bool ReadFails(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char byte;
  bool failed = ::read(fd, &byte, 1) < 0;
  ::close(fd);
  return failed;
}

TEST(CopyHeaderTest, AHeaderThatCannotBeReadIsLeftOut) {
  // A process's own memory file opens as a regular file, but its first
  // bytes are no mapped memory: reading them fails with EIO.
  const char* unreadable = "/proc/self/mem";
  if (!ReadFails(unreadable)) GTEST_SKIP() << unreadable << " reads without an error here";
  HeaderRun run = RunWithHeader([&](const std::string& path) {
    std::filesystem::create_symlink(unreadable, path);
  });
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.err, "unable to open header file: " + run.headerPath);
  EXPECT_EQ(run.output, kRow);
}

TEST(WriteWordListTest, GroupNumbersEveryThreeThousandRows) {
  TempDir dir;
  std::string dump = "[ID=00:x]\n";
  for (int n = 1; n <= 6001; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "[%X:0]<1F41><0100>H<1F61>b\n", n);
    dump += line;
  }
  WriteFile(dir / "00.txt", dump);
  auto result = RunGlossmill(dir.path(), "glossmill", {"00.txt"});
  ASSERT_EQ(result.status, 0);
  const std::string output = ReadFile(dir / "output.txt");
  // The last column of a row: its entry number's group of 3000.
  struct Case {
    int number;
    const char* group;
  } cases[] = {{1, "1"}, {2999, "1"}, {3000, "2"}, {5999, "2"}, {6000, "3"}, {6001, "3"}};
  for (const Case& c : cases) {
    const std::string row = std::to_string(c.number) + "\tH\t\t\t\tb\t\t\t\t" + c.group + "\r\n";
    EXPECT_TRUE(output.starts_with(row) || output.find("\n" + row) != std::string::npos)
        << row;
  }
  EXPECT_TRUE(output.ends_with("\n6001\tH\t\t\t\tb\t\t\t\t3\r\n"));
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
  WriteFile(dir / "00.txt", dump + test::Repeat("<1F62>[1:0]", 400) + "\n");
  auto result = RunGlossmill(dir.path(), "glossmill", {"00.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile(dir / "output.txt"), test::Row(1, "A", "", "1" + test::Repeat(";1", 399)));
}

}  // namespace
}  // namespace glossmill
