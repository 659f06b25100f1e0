// Reading go.bat as cmd.exe would: the echo switch, the leading set lines
// taken verbatim, the script that follows, line ends, and files that are
// no CP932.
#include "frontend/platform/batch_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/frontend/test_support.h"

namespace wgmq {
namespace {

using test::B;

using Variables = std::vector<std::pair<QString, QString>>;

// Joins the pairs into one string such as "[a]=[1] [b]=[2] ", so that a failed EXPECT_EQ prints
// both lists readably; order and repeats count, so a name set twice must appear twice in the same
// place.
std::string Show(const Variables& variables) {
  std::string out;
  for (const auto& [name, value] : variables) {
    out += "[" + name.toStdString() + "]=[" + value.toStdString() + "] ";
  }
  return out;
}

// Each row gives the raw bytes and what the parse must yield; the expected script joins its lines
// with LF, has every CR removed and drops only the final line end, so "echo x\r\n\r\n" becomes
// "echo x\n" and a blank line after the variables opens the script as "\n".
TEST(BatchFileTest, ParsesEchoVariablesAndScript) {
  // Rows are built inline, so a new case is one more initializer with the same five fields.
  const struct {
    const char* name;
    QByteArray bytes;
    bool echoOff;
    Variables variables;
    QString script;
  } cases[] = {
      {"what the window writes",
       B("@echo off\r\nset args=01.txt 05.txt  \r\nset dataFolder=\"/d/a\"\"b\"\r\n"
         "set kanaflipEnable=1\r\nset -f\r\nexit 0\r\n"),
       true,
       {{"args", "01.txt 05.txt  "}, {"dataFolder", "\"/d/a\"\"b\""}, {"kanaflipEnable", "1"}},
       "set -f\nexit 0"},
      {"echo stays on without @echo off", B("set a=1\r\necho x\r\n"), false, {{"a", "1"}}, "echo x"},
      {"@echo off in any case, blanks after it", B("@ECHO Off \t\r\nset a=1\r\n"), true,
       {{"a", "1"}}, ""},
      {"@echo off only counts as the first line", B("set a=1\r\n@echo off\r\n"), false,
       {{"a", "1"}}, "@echo off"},
      {"@echo on is a script line", B("@echo on\r\nset a=1\r\n"), false, {}, "@echo on\nset a=1"},
      {"\"set\" in any case", B("SET A=1\r\nSet b=2\r\nsEt c_3=x\r\n"), false,
       {{"A", "1"}, {"b", "2"}, {"c_3", "x"}}, ""},
      {"a set line after the first other line is script",
       B("set a=1\r\nrm -f x\r\nset b=2\r\n"), false, {{"a", "1"}}, "rm -f x\nset b=2"},
      {"a blank line ends the variables", B("set a=1\r\n\r\nset b=2\r\n"), false, {{"a", "1"}},
       "\nset b=2"},
      {"values verbatim: quotes, blanks, '=', nothing",
       B("set q=\"x\" \"y\"\r\nset s= both \r\nset e=a=b\r\nset n=\r\n"), false,
       {{"q", "\"x\" \"y\""}, {"s", " both "}, {"e", "a=b"}, {"n", ""}}, ""},
      {"hostile values stay text", B("set args=$(id) `id` a;b * \r\n"), false,
       {{"args", "$(id) `id` a;b * "}}, ""},
      {"a name set twice is kept twice", B("set a=1\r\nset a=2\r\n"), false,
       {{"a", "1"}, {"a", "2"}}, ""},
      {"not set lines: two blanks, a tab, no '=', odd names",
       B("set  a=1\r\nset\tb=1\r\nset c\r\nset 1d=1\r\nset e f=1\r\nset =1\r\nsetx=1\r\n"),
       false, {}, "set  a=1\nset\tb=1\nset c\nset 1d=1\nset e f=1\nset =1\nsetx=1"},
      {"LF alone ends lines too", B("@echo off\nset a=1\nexit\n"), true, {{"a", "1"}}, "exit"},
      {"every CR is dropped", B("set a=1\r\r\nset b=x\ry\nend\r"), false,
       {{"a", "1"}, {"b", "xy"}}, "end"},
      {"the last line needs no line end", B("set a=1\r\nexit 3"), false, {{"a", "1"}},
       "exit 3"},
      {"only the last line end closes a line", B("echo x\r\n\r\n"), false, {}, "echo x\n"},
      {"CP932 text", B("set lastOutput=\"\x8e\xab\x8f\x91 \x91\xe6\x82\x51\x94\xc5.txt\"\r\n"),
       false, {{"lastOutput", QString::fromUtf8("\"辞書 第２版.txt\"")}}, ""},
      {"empty file", B(""), false, {}, ""},
  };
  // SCOPED_TRACE adds the row's name to every failure below, which tells which row broke.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BatchFile batch;
    QString error;
    // ASSERT_TRUE returns from the whole test body, so a row that fails to parse stops the
    // remaining rows from being checked; the parser's error text is printed with it.
    ASSERT_TRUE(ParseBatchFile(c.bytes, &batch, &error)) << error.toStdString();
    EXPECT_EQ(batch.echoOff, c.echoOff);
    // Compared through Show so that a wrong order, a missing entry or an extra duplicate all show
    // up as a plain string difference.
    EXPECT_EQ(Show(batch.variables), Show(c.variables));
    EXPECT_EQ(batch.script.toStdString(), c.script.toStdString());
  }
}

// Each row holds at least one byte sequence that cannot be read as CP932, including a lead byte
// with no trail byte at the end or before CR; every row must be refused.
TEST(BatchFileTest, RefusesWhatIsNotCp932Text) {
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"lead byte at the end", B("set a=1\r\nexit \x82")},
      {"lead byte before a line end", B("set a=\x82\r\nexit\r\n")},
      {"byte CP932 does not use", B("set a=\xff\r\n")},
      {"UTF-8 Japanese", B("set a=\xe3\x81\x82\r\n")},
      {"NUL in the script", B("set a=1\r\nexit\0 1\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BatchFile batch;
    // Seeded with a marker so the check below can tell whether the parser wrote into the output
    // before it refused.
    batch.script = "untouched";
    QString error;
    // A refusal must come with a message and must leave both the script and the variable list as
    // they were before the call.
    EXPECT_FALSE(ParseBatchFile(c.bytes, &batch, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(batch.script, "untouched");
    EXPECT_TRUE(batch.variables.empty());
  }
}

}  // namespace
}  // namespace wgmq
