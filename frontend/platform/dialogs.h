// Message boxes, the shared file-open dialog, the folder dialog and the
// list choice. The window calls these instead of Qt's dialogs so that a
// test can answer them: each has a hook that, when set, is asked instead
// of showing anything.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace wgmq {

// An error that ends the user's action, in a box captioned with the
// application's title (set with SetApplicationTitle).
void ShowErrorMessage(QWidget* parent, const QString& text);

// The title message boxes carry.
void SetApplicationTitle(const QString& title);

// A message with a caption of its own and a single OK button.
void ShowMessage(QWidget* parent, const QString& caption, const QString& text);

// A Yes/No question whose top-left corner is at `topLeft` (screen
// coordinates); true for Yes.
bool AskYesNo(QWidget* parent, const QString& text, const QPoint& topLeft);

struct OpenFileRequest {
  QString title;
  QString filter;         // "text|pattern|text|pattern", as designed
  QString initialFolder;  // start folder; "" for the current one
  QString fileName;       // the proposed file name
};

// Shows the file-open dialog; the chosen file's full path, or nullopt when
// the user cancels.
std::optional<QString> RunOpenFileDialog(QWidget* parent, const OpenFileRequest& request);

struct FolderRequest {
  QString title;
  QString initialFolder;  // start folder; "" for the current one
};

// Shows a dialog that picks an existing folder; its full path, or nullopt
// when the user cancels.
std::optional<QString> RunFolderDialog(QWidget* parent, const FolderRequest& request);

struct ChoiceRequest {
  QString title;
  QString label;      // the question above the list; also the list's accessible name
  QStringList items;  // at least one; the first is selected at the start
};

// Shows a list to pick one item from; its index in `items`, or nullopt when
// the user cancels.
std::optional<int> RunChoiceDialog(QWidget* parent, const ChoiceRequest& request);

// "text|pattern|text|pattern" turned into Qt's "text (pattern)" lines; a
// pattern's ";" becomes a blank, and "*.*" (everything on Windows) "*".
QString QtFileFilter(const QString& windowsFilter);

// Test hooks; an empty function puts the real dialog back. The message
// hook receives the texts of errors and of captioned messages alike.
void SetErrorMessageHook(std::function<void(const QString&)> hook);
void SetQuestionHook(std::function<bool(const QString&)> hook);
void SetOpenFileDialogHook(std::function<std::optional<QString>(const OpenFileRequest&)> hook);
void SetFolderDialogHook(std::function<std::optional<QString>(const FolderRequest&)> hook);
void SetChoiceDialogHook(std::function<std::optional<int>(const ChoiceRequest&)> hook);

}  // namespace wgmq
