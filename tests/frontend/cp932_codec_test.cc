/*
 * Tests the CP932 codec's three calls, DecodeCp932, EncodeCp932 and IsCp932Encodable, against
 * tables of named cases. Round trips check that text and bytes map exactly to each other in both
 * directions. The two-code cases check that different byte pairs decode to one character, which
 * then encodes to a single chosen pair. The reject tables check that each call fails and leaves
 * its output argument as it was. Results are compared through Hex and Units, so a mismatch prints
 * readable bytes or code units.
 */
#include "frontend/platform/cp932_codec.h"

#include <gtest/gtest.h>

#include "tests/frontend/test_support.h"

#include <string>
#include <vector>

namespace wgmq {
namespace {

using test::B;
using test::T;


// Prints bytes as space-separated hex, so a failed comparison shows each byte, e.g. "\x95\x5C"
// gives "95 5c".
std::string Hex(QByteArrayView bytes) {
  return bytes.toByteArray().toHex(' ').toStdString();
}
// Gives one "U+XXXX " per UTF-16 code unit, e.g. "a" gives "U+0061 "; a surrogate pair therefore
// shows as two units.
std::string Units(const QString& text) {
  std::string out;
  for (QChar c : text) out += QString::asprintf("U+%04X ", c.unicode()).toStdString();
  return out;
}

// One named case whose text and bytes must map exactly onto each other in both directions.
struct Pair {
  const char* name;
  QString text;
  QByteArray bytes;
};

TEST(Cp932CodecTest, RoundTrips) {
  const std::vector<Pair> cases = {
      {"empty", T(u""), B("")},
      {"ascii keeps backslash and tilde", T(u"C:\\dir~1 a=b;"),
       B("C:\\dir~1 a=b;")},
      {"control codes stay as they are", T(u"\0\t\x1A\x1B\x1C\x7F"),
       B("\0\t\x1A\x1B\x1C\x7F")},
      {"control codes between kanji", T(u"表\x1A表\x7F"),
       B("\x95\x5C\x1A\x95\x5C\x7F")},
      {"hiragana and katakana", T(u"かなカナ"),
       B("\x82\xA9\x82\xC8\x83\x4A\x83\x69")},
      {"second byte 0x5C", T(u"表ソ"), B("\x95\x5C\x83\x5C")},
      {"long vowel mark", T(u"ー"), B("\x81\x5B")},
      {"full-width tilde", T(u"\uFF5E"), B("\x81\x60")},
      {"IBM extension", T(u"髙"), B("\xFB\xFC")},
      {"full-width space", T(u"\u3000"), B("\x81\x40")},
      {"half-width kana", T(u"ｱｲｶﾞｰ"), B("\xB1\xB2\xB6\xDE\xB0")},
      {"Windows' own symbols", T(u"①\u2225\uFF0D"),
       B("\x87\x40\x81\x61\x81\x7C")},
      {"a path", T(u"C:\\表\\ｱ～.ini"),
       B("C:\\\x95\x5C\\\xB1\x81\x60.ini")},
  };
  // Each case is decoded, encoded and checked as encodable; an ASSERT ends that case's checks, and
  // SCOPED_TRACE names the case in the failure.
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.name);
    QString text;
    ASSERT_TRUE(DecodeCp932(c.bytes, &text));
    EXPECT_EQ(Units(text), Units(c.text));
    QByteArray bytes;
    ASSERT_TRUE(EncodeCp932(c.text, &bytes));
    EXPECT_EQ(Hex(bytes), Hex(c.bytes));
    EXPECT_TRUE(IsCp932Encodable(c.text));
  }
}

// Some characters have two codes (NEC's and IBM's rows). Both read as the
// same character; writing it gives the code Windows writes.
TEST(Cp932CodecTest, CharactersWithTwoCodesAreWrittenAsWindowsDoes) {
  // Decoding the read bytes must give text, and encoding that text must give written, which can
  // differ from read.
  struct Case {
    QByteArray read;
    QString text;
    QByteArray written;
  };
  const std::vector<Case> cases = {
      {B("\x87\x90"), T(u"≒"), B("\x81\xE0")},
      {B("\xED\x40"), T(u"纊"), B("\xFA\x5C")},
      {B("\xEE\xFC"), T(u"＂"), B("\xFA\x57")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.read));
    QString text;
    ASSERT_TRUE(DecodeCp932(c.read, &text));
    EXPECT_EQ(Units(text), Units(c.text));
    QByteArray bytes;
    // Encodes the decoded text rather than c.text, so the second half rests on what DecodeCp932
    // actually returned.
    ASSERT_TRUE(EncodeCp932(text, &bytes));
    EXPECT_EQ(Hex(bytes), Hex(c.written));
  }
}

TEST(Cp932CodecTest, RejectsBytesThatAreNotCp932) {
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"lone lead byte", B("\x82")},
      {"lone lead byte after ascii", B("ab\x82")},
      {"lone lead byte after a character", B("\x82\xA0\x82")},
      {"lead byte before a blank", B("\x82\x20")},
      {"lead byte before a line feed", B("\x82\x0A" "ab")},
      {"lead byte before 0x1A", B("\x81\x1A")},
      {"lead byte before 0x7F", B("\x81\x7F")},
      {"0x80", B("\x80")},
      {"0xA0", B("a\xA0")},
      {"0xFD", B("\xFD")},
      {"0xFE", B("\xFE")},
      {"0xFF", B("\xFF\xFF")},
      {"unassigned pair", B("\x85\x40")},
      {"ICU's own stand-in bytes", B("ok\xFC\xFC")},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Seeding the output shows that a failed decode leaves it untouched rather than half filled.
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(DecodeCp932(bytes, &text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
  }
}

TEST(Cp932CodecTest, RejectsTextCp932CannotHold) {
  const std::vector<std::pair<const char*, QString>> cases = {
      {"accented latin", T(u"café")},
      {"hangul", T(u"한")},
      {"hangul after a passed-through control code", T(u"a\x1A한")},
      {"emoji", T(u"😀")},
      {"lone high surrogate at the end", T(u"a\xD800")},
      {"lone high surrogate before text", T(u"\xD800" u"a")},
      {"lone low surrogate", T(u"\xDC00")},
      {"yen sign", T(u"¥")},
      {"wave dash (CP932 has U+FF5E instead)", T(u"\u301C")},
      {"double vertical line (CP932 has U+2225)", T(u"\u2016")},
      {"minus sign (CP932 has U+FF0D)", T(u"\u2212")},
      {"one-way ICU mapping", T(u"\uF86F")},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // Seeded for the same reason: a failed encode must not write partial bytes.
    QByteArray bytes = "unchanged";
    EXPECT_FALSE(EncodeCp932(text, &bytes));
    EXPECT_EQ(bytes, "unchanged");
    // The check-only call must agree with EncodeCp932 on every text it rejects.
    EXPECT_FALSE(IsCp932Encodable(text));
  }
}

}  // namespace
}  // namespace wgmq
