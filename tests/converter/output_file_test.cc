#include "converter/output_file.h"

#include <gtest/gtest.h>

#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

// Writes a mix of small pieces, single bytes, numbers and pieces larger
// than any buffer; returns what the file should hold.
std::string WriteMix(OutputFile& file) {
  std::string expected;
  for (int k = 0; k < 200; ++k) {
    const std::string piece(static_cast<size_t>(k % 13), static_cast<char>('a' + k % 26));
    file.Write(piece);
    file.Put('\t');
    file.WriteNumber(k * 7919 - 5000);
    expected += piece + "\t" + std::to_string(k * 7919 - 5000);
    if (k % 50 == 0) {
      const std::string big(5000, static_cast<char>('A' + k % 26));
      file.Write(big);
      expected += big;
    }
  }
  return expected;
}

TEST(OutputFileTest, WritingBehindGivesTheSameBytes) {
  for (size_t size : {1, 3, 64, 4096}) {
    for (bool writeBehind : {false, true}) {
      SCOPED_TRACE(testing::Message() << size << (writeBehind ? " behind" : ""));
      test::TempDir dir;
      OutputFile file(size, writeBehind);
      ASSERT_TRUE(file.Create(dir / "out", /*readable=*/true));
      const std::string expected = WriteMix(file);
      ASSERT_TRUE(file.Rewind());  // everything has reached the file
      EXPECT_TRUE(test::ReadFile(dir / "out") == expected);
      EXPECT_TRUE(file.Close());
    }
  }
}

TEST(OutputFileTest, AFullDiskIsSeenWhileWritingBehind) {
  if (!test::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (bool writeBehind : {false, true}) {
    SCOPED_TRACE(writeBehind);
    OutputFile file(64, writeBehind);
    ASSERT_TRUE(file.Create("/dev/full"));
    WriteMix(file);
    EXPECT_FALSE(file.Flush());
    EXPECT_TRUE(file.failed());
    EXPECT_FALSE(file.Close());
  }
}

TEST(OutputFileTest, DiscardEmptiesTheFileWhereverItsBytesAre) {
  // With a buffer of 4 bytes, "abcdefgh" has partly reached the file and
  // "ab" has not.
  for (std::string_view before : {"", "ab", "abcdefgh"}) {
    for (bool writeBehind : {false, true}) {
      SCOPED_TRACE(testing::Message() << before << (writeBehind ? " behind" : ""));
      test::TempDir dir;
      OutputFile file(4, writeBehind);
      ASSERT_TRUE(file.Create(dir / "out"));
      file.Write(before);
      file.Discard();
      file.Write("xyz");
      EXPECT_TRUE(file.Close());
      EXPECT_EQ(test::ReadFile(dir / "out"), "xyz");
    }
  }
}

}  // namespace
}  // namespace glossmill
