#include "frontend/job/output_name.h"

#include <QLineEdit>
#include <QToolButton>

#include "frontend/shell/main_window.h"

namespace wgmq {

QString MakeOutputName(const QString& name) {
  const qsizetype slash = name.lastIndexOf(u'/');
  const qsizetype dot = name.lastIndexOf(u'.');
  QString result = (dot > slash ? name.left(dot) : name) + QStringLiteral(".txt");
  result.replace(QChar(0x3000), u'_');
  result.replace(u' ', u'_');
  return result;
}

void TForm1::edDefaultOutnameChange() {
  c_.btnDefaultOutname->setToolTip(c_.edDefaultOutname->text());
  c_.btnDefaultOutname->setAccessibleDescription(c_.edDefaultOutname->text());
}

// Files dropped on the output box come with the output-name work.
void TForm1::InstallOutputNameDrops() {}
void TForm1::RemoveOutputNameDrops() {}

}  // namespace wgmq
