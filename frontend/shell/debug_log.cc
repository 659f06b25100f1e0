/*
 * Each debug log entry goes into Memo1 as two lines: a separator carrying the entry's number from
 * LogCount, which counts up from 1, then the text.
 */
#include "frontend/shell/debug_log.h"

#include <QPlainTextEdit>

#include "frontend/shell/main_window.h"

namespace wgmq {

QString DebugLogSeparator(int number) {
  return QStringLiteral("-------") + QString::number(number) + QStringLiteral("-----------");
}

void TForm1::AddDebugLog(const QString& text) {
  ++LogCount;
  c_.Memo1->appendPlainText(DebugLogSeparator(LogCount));
  c_.Memo1->appendPlainText(text);
}

}  // namespace wgmq
