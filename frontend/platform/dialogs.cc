/*
 * Shows the program's message boxes, file and folder dialogs and list choice, each through a hook
 * when one is set. Every function first checks its hook and, when the hook is set, returns its
 * answer without showing anything; otherwise it builds a Qt dialog and runs it modally. The title
 * and the five hooks live in function-local statics that the setters below replace. Errors and
 * captioned messages share one hook.
 */
#include "frontend/platform/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace wgmq {
namespace {

// Function-local static, so it is built on first use. Boxes carry "wgmq" until SetApplicationTitle
// replaces it.
QString& Title() {
  static QString title = QStringLiteral("wgmq");
  return title;
}

// Each hook accessor returns a reference to its static, so the setters assign in place. An empty
// function means the real dialog is shown.
std::function<void(const QString&)>& ErrorHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

std::function<bool(const QString&)>& QuestionHook() {
  static std::function<bool(const QString&)> hook;
  return hook;
}

std::function<std::optional<QString>(const OpenFileRequest&)>& OpenHook() {
  static std::function<std::optional<QString>(const OpenFileRequest&)> hook;
  return hook;
}

std::function<std::optional<QString>(const FolderRequest&)>& FolderHook() {
  static std::function<std::optional<QString>(const FolderRequest&)> hook;
  return hook;
}

std::function<std::optional<int>(const ChoiceRequest&)>& ChoiceHook() {
  static std::function<std::optional<int>(const ChoiceRequest&)> hook;
  return hook;
}

}  // namespace

void SetApplicationTitle(const QString& title) { Title() = title; }

void ShowErrorMessage(QWidget* parent, const QString& text) {
  if (ErrorHook()) {
    ErrorHook()(text);
    return;
  }
  QMessageBox::critical(parent, Title(), text);
}

// This uses the error hook as well, so a test receives only the text and never the caption.
void ShowMessage(QWidget* parent, const QString& caption, const QString& text) {
  if (ErrorHook()) {
    ErrorHook()(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

// Moved to `topLeft` before exec, so the box opens at that corner instead of the centre Qt would
// choose.
bool AskYesNo(QWidget* parent, const QString& text, const QPoint& topLeft) {
  if (QuestionHook()) return QuestionHook()(text);
  QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.move(topLeft);
  return box.exec() == QMessageBox::Yes;
}

// Takes text and pattern in pairs; a trailing text with no pattern is dropped.
// "Profiles|*.gmq;*.txt|All|*.*" gives "Profiles (*.gmq *.txt);;All (*)".
QString QtFileFilter(const QString& windowsFilter) {
  const QStringList parts = windowsFilter.split(u'|');
  QStringList lines;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    }
    lines << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return lines.join(QStringLiteral(";;"));
}

std::optional<QString> RunOpenFileDialog(QWidget* parent, const OpenFileRequest& request) {
  if (OpenHook()) return OpenHook()(request);
  // Qt's own dialog, so that it speaks Japanese with Qt's translations on
  // every desktop.
  QFileDialog dialog(parent, request.title, request.initialFolder, QtFileFilter(request.filter));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  // The check for an empty selection keeps first() from being called on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().first();
}

std::optional<QString> RunFolderDialog(QWidget* parent, const FolderRequest& request) {
  if (FolderHook()) return FolderHook()(request);
  QFileDialog dialog(parent, request.title, request.initialFolder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Directory mode together with ShowDirsOnly lets only folders be picked and listed.
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setAccessibleName(request.title);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().first();
}

std::optional<int> RunChoiceDialog(QWidget* parent, const ChoiceRequest& request) {
  if (ChoiceHook()) return ChoiceHook()(request);
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgChoice"));
  dialog.setWindowTitle(request.title);
  dialog.setAccessibleName(request.title);
  // The layout, label, list and buttons are children of the stack dialog, so they are deleted when
  // it returns.
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(request.label, &dialog);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lbChoice"));
  list->setAccessibleName(request.label);
  list->addItems(request.items);
  // With no items the current row stays -1, so even OK yields nullopt below.
  list->setCurrentRow(0);
  label->setBuddy(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  // The OK and Cancel buttons get Japanese accessible names.
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("選択"));
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("キャンセル"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Activating an item, by double-click or Enter, accepts the dialog with that row as the choice.
  QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  layout->addWidget(label);
  layout->addWidget(list);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
  return list->currentRow();
}

// Moving in an empty function restores the real dialog for later calls.
void SetErrorMessageHook(std::function<void(const QString&)> hook) {
  ErrorHook() = std::move(hook);
}

void SetQuestionHook(std::function<bool(const QString&)> hook) {
  QuestionHook() = std::move(hook);
}

void SetOpenFileDialogHook(std::function<std::optional<QString>(const OpenFileRequest&)> hook) {
  OpenHook() = std::move(hook);
}

void SetFolderDialogHook(std::function<std::optional<QString>(const FolderRequest&)> hook) {
  FolderHook() = std::move(hook);
}

void SetChoiceDialogHook(std::function<std::optional<int>(const ChoiceRequest&)> hook) {
  ChoiceHook() = std::move(hook);
}

}  // namespace wgmq
