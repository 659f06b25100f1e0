#include "converter/output_file.h"

#include <gtest/gtest.h>

#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

TEST(OutputFileTest, DiscardEmptiesTheFileWhereverItsBytesAre) {
  // With a buffer of 4 bytes, "abcdefgh" has partly reached the file and
  // "ab" has not.
  for (std::string_view before : {"", "ab", "abcdefgh"}) {
    SCOPED_TRACE(before);
    test::TempDir dir;
    OutputFile file(4);
    ASSERT_TRUE(file.Create(dir / "out"));
    file.Write(before);
    file.Discard();
    file.Write("xyz");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(test::ReadFile(dir / "out"), "xyz");
  }
}

}  // namespace
}  // namespace glossmill
