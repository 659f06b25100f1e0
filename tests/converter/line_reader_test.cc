/*
 * Tests LineReader through test::LinesFrom, which puts a text into an in-memory file and reads it
 * back with a chosen buffer size, with or without reading ahead. The tests cover which line ends
 * are dropped, lines that cross or exceed the buffer, and that a read error stops the lines and
 * leaves failed() set.
 */
#include "converter/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

// Collects every line in order. When `ended` is given, it also records the flag Next sets for each
// line: true for "x" in "x\ny", which had a line end, and false for the final "y", which had none.
std::vector<std::string> ReadLines(const std::string& bytes,
                                   std::vector<bool>* ended = nullptr,
                                   size_t bufferSize = 1 << 20,
                                   bool readAhead = false) {
  test::LinesFrom source(bytes, bufferSize, readAhead);
  LineReader& reader = source;
  std::vector<std::string> lines;
  std::string_view line;
  bool end = false;
  while (reader.Next(line, &end)) {
    lines.emplace_back(line);
    if (ended) ended->push_back(end);
  }
  // Every caller expects a clean read, so a failure here fails the calling test.
  EXPECT_FALSE(reader.failed());
  return lines;
}

TEST(LineReaderTest, LineEnds) {
  using Lines = std::vector<std::string>;
  // A CR right before the LF is dropped even when the buffer ends between.
  for (size_t size : {1, 2, 3, 5}) {
    // Small buffers put a buffer end between CR and LF. With size 3, "ab\r" fills one buffer and
    // "\n" comes in the next, yet the line is still "ab". Only one CR is dropped, so "cd\r\r\n"
    // gives "cd\r".
    EXPECT_EQ(ReadLines("ab\r\ncd\r\r\nx", nullptr, size), (Lines{"ab", "cd\r", "x"}));
  }
  EXPECT_EQ(ReadLines(""), Lines{});
  EXPECT_EQ(ReadLines("\n"), Lines{""});
  EXPECT_EQ(ReadLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  // A CR not followed by LF stays in the line, even at the end of the text.
  EXPECT_EQ(ReadLines("a\r\r\n\rb\r"), (Lines{"a\r", "\rb\r"}));
  EXPECT_EQ(ReadLines(std::string("a\0b\n", 4)), Lines{std::string("a\0b", 3)});
  std::vector<bool> ended;
  ReadLines("x\ny", &ended);
  EXPECT_EQ(ended, (std::vector<bool>{true, false}));
}

TEST(LineReaderTest, ReadingAheadGivesTheSameLines) {
  // Lines crossing the buffer's end at every place, ends of every kind.
  std::string text;
  // Lengths 0 to 16 cycle with three kinds of line end. The 300 ended lines plus the unended
  // "last" make the 301 checked below.
  for (int k = 0; k < 300; ++k) {
    text += std::string(static_cast<size_t>(k % 17), 'a' + k % 26);
    text += k % 3 == 0 ? "\r\n" : k % 3 == 1 ? "\n" : "\r\r\n";
  }
  text += "last";
  for (size_t size : {1, 2, 7, 64, 1 << 20}) {
    SCOPED_TRACE(size);
    std::vector<bool> plainEnds, aheadEnds;
    const auto plain = ReadLines(text, &plainEnds, size);
    EXPECT_EQ(ReadLines(text, &aheadEnds, size, /*readAhead=*/true), plain);
    EXPECT_EQ(aheadEnds, plainEnds);
    EXPECT_EQ(plain.size(), 301u);
  }
}

TEST(LineReaderTest, AReadErrorEndsTheLinesAndIsRemembered) {
  test::TempDir dir;
  for (bool readAhead : {false, true}) {
    SCOPED_TRACE(readAhead);
    // InputFile refuses folders, so the folder is opened by hand.
    int fd = ::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
      // Reading from a folder's descriptor fails. The reader is destroyed in this inner scope,
      // before the descriptor is closed.
      LineReader reader(fd, 16, readAhead);  // reading a folder fails
      std::string_view line;
      EXPECT_FALSE(reader.Next(line));
      EXPECT_TRUE(reader.failed());
    }
    ::close(fd);
  }
}

TEST(LineReaderTest, LinesLongerThanTheBufferComeWhole) {
  // Three times the 1 << 20 buffer, so the line must grow past the buffer to come out whole.
  const std::string a(3 << 20, 'a');
  const std::string b(100001, 'b');
  for (bool readAhead : {false, true}) {
    auto lines = ReadLines(a + "\r\n" + b + "\n" + a, nullptr, 1 << 20, readAhead);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], a);
    EXPECT_EQ(lines[1], b);
    EXPECT_EQ(lines[2], a);
  }
}

TEST(InputFileTest, RefusesFoldersAndMissingFiles) {
  test::TempDir dir;
  InputFile file;
  EXPECT_FALSE(file.Open(dir.path()));
  EXPECT_FALSE(file.Open(dir / "missing"));
}

}  // namespace
}  // namespace glossmill
