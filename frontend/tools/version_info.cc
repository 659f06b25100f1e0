/*
 * Fills the version tab and shows the hidden message. ShowVersionInfo writes the program's name,
 * version and executable date, then each script slot's file name and date, taking the path from
 * the slot box's tooltip. It runs again whenever the main tab changes. edExecDelayChange reveals
 * the message when the delay box holds kMessageCode after the window is shown; it unscrambles the
 * stored bytes with XorByPosition and decodes them as Shift-JIS.
 */
#include "frontend/tools/version_info.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "frontend/forms/message_form.h"
#include "frontend/platform/cp932_codec.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

QString DateTimeText(const QDateTime& local) {
  const QLocale locale = QLocale::system();
  QString text = locale.toString(local.date(), QLocale::ShortFormat);
  // The time is added only when it is not exactly 00:00, so a file stamped at midnight shows its
  // date alone.
  if (local.time() != QTime(0, 0)) text += u' ' + locale.toString(local.time(), QLocale::LongFormat);
  return text;
}

QString FileDateText(const QString& path) {
  const QFileInfo info(path);
  // An empty path, as from a slot never filled, gives the same text as a missing file.
  if (path.isEmpty() || !info.exists()) return QStringLiteral("ファイルがない");
  return DateTimeText(info.lastModified().toLocalTime());
}

QByteArray XorByPosition(QByteArray bytes) {
  bytes.truncate(255);
  // The loop stops before the last byte, so that byte is never changed; after truncate(255), i is
  // at most 254 and fits in one byte.
  for (qsizetype i = 1; i < bytes.size(); ++i) bytes[i - 1] = static_cast<char>(bytes[i - 1] ^ i);
  return bytes;
}

QByteArray ScrambledMessageText() {
  return QByteArray(
      "\x66\x6E\x6C\x77\x76\x6B\x6E\x64\x65\x84\x73\x85\x8A\x8D\x53\x93\x65\x91\x74\x96\xE5\x98"
      "\x70\x9A\xD8\x98\xDF\x9E\xBF\x9C\xA2\xA2\x9F\xA0\x88\xA5\x64\xA4\x87\xAA\xC1\xA8\x81\xAE"
      "\xEB\xAC\x8B\xB2\x83\xB0\x87\xB6\x97\xB4\xEB\xBA\x8E\xBB\x42");
}

QByteArray ScrambledMessageCaption() {
  return QByteArray("\x83\xCA\x81\xA6\x87\xB3\x85\xED\x8B\xC6\x88\x8D\x8E\x6C\x8C\x4A\x90\x49\x90\x57");
}

void TForm1::ShowVersionInfo() {
  c_.lbSoftname->setText(QStringLiteral("ソフト名：glossmill支援ソフト"));
  c_.lbVersion->setText(QStringLiteral("バージョン：") + Version.VersionText);
  c_.lbDate->setText(QStringLiteral("日付：") + FileDateText(ExePath));
  c_.lbAuthor->setText(QStringLiteral("作者：") + kFrontEndAuthor);
  c_.lbScriptAuthor->setText(QStringLiteral("作者：") + kConverterAuthor + QStringLiteral("さん"));
  QLabel* dates[3] = {c_.lbVergmqDate, c_.lbVerkanaflipDate, c_.lbVerLinkweldDate};
  QLabel* names[3] = {c_.lbVerGmq, c_.lbVerKanaflip, c_.lbVerLinkweld};
  // Dates come from the full path in each box's tooltip, and names from the box text, which holds
  // only the file name.
  for (int slot = 0; slot < 3; ++slot) dates[slot]->setText(FileDateText(ScriptEdits[slot]->toolTip()));
  for (int slot = 0; slot < 3; ++slot) names[slot]->setText(ScriptEdits[slot]->text());
}

// Refreshing on every tab change keeps the dates current if the script files changed in the
// meantime.
void TForm1::pgcMainChange() { ShowVersionInfo(); }

void TForm1::edExecDelayChange() {
  // Loading the stored delay at start-up must never show the message.
  if (!IsShown() || c_.edExecDelay->text() != kMessageCode) return;
  QString text;
  QString caption;
  DecodeCp932(XorByPosition(ScrambledMessageText()), &text);
  DecodeCp932(XorByPosition(ScrambledMessageCaption()), &caption);
  Form2->SetTexts(caption, text);
  Form2->ShowCentredOn(this);
  // The box is reset so the code does not stay as the delay. If this handler runs again for that
  // change, the text no longer matches and it returns at once.
  c_.edExecDelay->setText(QStringLiteral("300"));
}

}  // namespace wgmq
