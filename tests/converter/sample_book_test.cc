// The bundled sample book, converted whole and compared byte for byte with
// its checked-in word list and console.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

namespace fs = std::filesystem;

TEST(SampleBookTest, MatchesTheExpectedWordList) {
  const std::string book = std::string(GLOSSMILL_SAMPLES) + "/book";
  test::TempDir dir;
  for (const auto& entry : fs::directory_iterator(book)) {
    fs::copy(entry.path(), dir / entry.path().filename().string());
  }
  const std::vector<std::string> dumps = {"00.txt", "04.txt", "05.txt", "0A.txt",
                                          "81.txt", "90.txt", "91.txt"};
  auto r = test::RunGlossmill(dir.path(), dir / "glossmill", dumps);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, test::ReadFile(book + "/expected-console.txt"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(test::ReadFile(dir / "output.txt"),
            test::ReadFile(book + "/expected-output.txt"));
  EXPECT_FALSE(test::FileExists(dir / "titl.tmp"));
  EXPECT_FALSE(test::FileExists(dir / "body.tmp"));
}

}  // namespace
}  // namespace glossmill
