#include "frontend/platform/cp932_codec.h"

#include <climits>

#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

namespace wgmq {
namespace {

constexpr const char* kCodecName = "CP932";
// Stateless makes ICU finish every call: a lead byte or a high surrogate left
// over at the end is then an error instead of being kept back for a next
// call that never comes.
constexpr auto kFlags = QStringConverter::Flag::Stateless;

// ICU's table comes from IBM's code page 943 and swaps three control codes
// (0x1A reads as U+001C, 0x1C as U+007F, 0x7F as U+001A, and back). Windows
// maps 0x00-0x7F each to itself, so these three are passed through here and
// ICU only sees the text between them. None of them can be the second byte
// of a two-byte character, so cutting there never splits one.
bool IsSwappedControl(char16_t c) {
  return c == 0x1A || c == 0x1C || c == 0x7F;
}

bool DecodeRun(QStringDecoder& decoder, QByteArrayView run, QString* out) {
  if (run.isEmpty()) return true;
  QString text = decoder.decode(run);
  if (decoder.hasError()) return false;
  // ICU writes U+001A (or U+FFFD) where it could not decode. A run holds no
  // 0x7F byte, so either one here can only be such a stand-in.
  for (QChar c : std::as_const(text)) {
    if (c.unicode() == 0x1A || c.unicode() == 0xFFFD) return false;
  }
  out->append(text);
  return true;
}

bool EncodeRun(QStringEncoder& encoder, QStringDecoder& decoder,
               QStringView run, QByteArray* out) {
  if (run.isEmpty()) return true;
  QByteArray bytes = encoder.encode(run);
  if (encoder.hasError()) return false;
  // ICU has one-way mappings it does not report (U+F86F becomes 0x8782,
  // which reads back as U+2116). Reading the bytes back catches them.
  QString back = decoder.decode(bytes);
  if (decoder.hasError() || back != run) return false;
  out->append(bytes);
  return true;
}

}  // namespace

bool DecodeCp932(QByteArrayView bytes, QString* text) {
  QStringDecoder decoder(kCodecName, kFlags);
  if (!decoder.isValid()) return false;
  QString out;
  out.reserve(bytes.size());
  qsizetype start = 0;
  for (qsizetype i = 0; i <= bytes.size(); ++i) {
    char16_t c = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    if (i < bytes.size() && !IsSwappedControl(c)) continue;
    if (!DecodeRun(decoder, bytes.sliced(start, i - start), &out)) return false;
    if (i < bytes.size()) out.append(QChar(c));
    start = i + 1;
  }
  *text = std::move(out);
  return true;
}

bool EncodeCp932(QStringView text, QByteArray* bytes) {
  QStringEncoder encoder(kCodecName, kFlags);
  QStringDecoder decoder(kCodecName, kFlags);
  if (!encoder.isValid() || !decoder.isValid()) return false;
  QByteArray out;
  out.reserve(text.size() * 2);
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    char16_t c = i < text.size() ? text[i].unicode() : 0;
    if (i < text.size() && !IsSwappedControl(c)) continue;
    if (!EncodeRun(encoder, decoder, text.sliced(start, i - start), &out)) {
      return false;
    }
    if (i < text.size()) out.append(static_cast<char>(c));
    start = i + 1;
  }
  *bytes = std::move(out);
  return true;
}

bool IsCp932Encodable(QStringView text) {
  QByteArray unused;
  return EncodeCp932(text, &unused);
}

bool ParseInteger(QByteArrayView s, int* result) {
  const bool negative = s.startsWith('-');
  if (negative || s.startsWith('+')) s = s.sliced(1);
  int base = 10;
  if (s.startsWith("0x") || s.startsWith("0X")) {
    base = 16;
    s = s.sliced(2);
  } else if (s.startsWith('$')) {
    base = 16;
    s = s.sliced(1);
  }
  if (s.isEmpty()) return false;
  long long magnitude = 0;
  for (char c : s) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : base;
    if (digit >= base) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > -static_cast<long long>(INT_MIN)) return false;
  }
  if (!negative && magnitude > INT_MAX) return false;
  *result = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace wgmq
