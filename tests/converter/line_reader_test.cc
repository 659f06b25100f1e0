#include "converter/line_reader.h"

#include <gtest/gtest.h>

#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

std::vector<std::string> ReadLines(const std::string& bytes,
                                   std::vector<bool>* ended = nullptr,
                                   size_t bufferSize = 1 << 20) {
  test::LinesFrom source(bytes, bufferSize);
  LineReader& reader = source;
  std::vector<std::string> lines;
  std::string_view line;
  bool end = false;
  while (reader.Next(line, &end)) {
    lines.emplace_back(line);
    if (ended) ended->push_back(end);
  }
  EXPECT_FALSE(reader.failed());
  return lines;
}

TEST(LineReaderTest, LineEnds) {
  using Lines = std::vector<std::string>;
  // A CR right before the LF is dropped even when the buffer ends between.
  for (size_t size : {1, 2, 3, 5}) {
    EXPECT_EQ(ReadLines("ab\r\ncd\r\r\nx", nullptr, size), (Lines{"ab", "cd\r", "x"}));
  }
  EXPECT_EQ(ReadLines(""), Lines{});
  EXPECT_EQ(ReadLines("\n"), Lines{""});
  EXPECT_EQ(ReadLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(ReadLines("a\r\r\n\rb\r"), (Lines{"a\r", "\rb\r"}));
  EXPECT_EQ(ReadLines(std::string("a\0b\n", 4)), Lines{std::string("a\0b", 3)});
  std::vector<bool> ended;
  ReadLines("x\ny", &ended);
  EXPECT_EQ(ended, (std::vector<bool>{true, false}));
}

TEST(LineReaderTest, LinesLongerThanTheBufferComeWhole) {
  const std::string a(3 << 20, 'a');
  const std::string b(100001, 'b');
  auto lines = ReadLines(a + "\r\n" + b + "\n" + a);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], a);
  EXPECT_EQ(lines[1], b);
  EXPECT_EQ(lines[2], a);
}

TEST(InputFileTest, RefusesFoldersAndMissingFiles) {
  test::TempDir dir;
  InputFile file;
  EXPECT_FALSE(file.Open(dir.path()));
  EXPECT_FALSE(file.Open(dir / "missing"));
}

}  // namespace
}  // namespace glossmill
