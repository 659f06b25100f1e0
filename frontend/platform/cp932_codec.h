// Conversion between window text and the CP932 (Windows Shift-JIS) bytes of
// the files the Windows program wrote. Used only where text meets a file.
//
// Contract: the mapping is Windows' code page 932 (0x8160 is U+FF5E, 0x5C is
// a backslash, 0xFBFC is U+9AD9), taken from ICU through Qt. Nothing is ever
// replaced silently: a byte sequence that is not CP932, or a character that
// CP932 cannot hold, makes the call fail. Without ICU every call fails; no
// other codec stands in.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace wgmq {

// False when `bytes` is not CP932; `*text` is then left as it was.
bool DecodeCp932(QByteArrayView bytes, QString* text);

// False when `text` holds a character CP932 cannot hold, or a lone
// surrogate; `*bytes` is then left as it was.
bool EncodeCp932(QStringView text, QByteArray* bytes);

bool IsCp932Encodable(QStringView text);

// A byte that begins a two-byte CP932 character and takes the next byte
// with it, whatever that is (0x81-0x9F, 0xE0-0xFC).
inline bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A whole number as the Windows program converted text: an optional sign,
// then decimal digits, or "0x"/"0X"/"$" and hexadecimal digits, and nothing
// else; it must fit 32 bits. False for anything else.
bool ParseInteger(QByteArrayView text, int* value);

}  // namespace wgmq
