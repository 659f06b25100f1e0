// The version tab and the hidden message.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace wgmq {

// The two authors the version tab names.
inline const QString kFrontEndAuthor = QStringLiteral("北村 湊");
inline const QString kConverterAuthor = QStringLiteral("森下 葵");

// A file's last change in the system's date and time form (short date,
// long time; no time at exactly midnight), or "ファイルがない".
QString FileDateText(const QString& path);
QString DateTimeText(const QDateTime& local);

// Cuts `bytes` to 255 and XORs the byte at each 1-based position i, but
// the last, with i. Applied twice it gives the bytes back.
QByteArray XorByPosition(QByteArray bytes);

// The code that, typed into the delay box, shows the hidden message.
inline const QString kMessageCode = QStringLiteral("4862");

// The two texts of the hidden message as the program holds them
// (scrambled Shift-JIS bytes): the text, and the window's caption.
QByteArray ScrambledMessageText();
QByteArray ScrambledMessageCaption();

}  // namespace wgmq
