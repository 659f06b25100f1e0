// A real main window on a program folder of its own, with the message
// boxes and the file dialog answered by the test.
#pragma once

#include <QByteArray>
#include <QList>
#include <ostream>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>

#include "frontend/platform/dialogs.h"
#include "frontend/shell/main_window.h"
#include "tests/frontend/test_support.h"

namespace wgmq::test {

// The bytes of a file ("" when it cannot be read).
QByteArray FileBytes(const QString& path);
// Writes `bytes` to `path`, creating the folders on the way.
void WriteFile(const QString& path, const QByteArray& bytes);
// Text written with CR LF line ends in CP932, as the ini files are.
QByteArray IniBytes(const QStringList& lines);

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  // Creates the window on the program folder (FormCreate) and shows it
  // (FormShow). Arguments are the command line after the program name.
  TForm1& Start(const QStringList& arguments = {});
  // Closes the window (FormClose) and destroys it (FormDestroy).
  void Close();
  // Close() then Start() again on the same program folder.
  TForm1& Restart();

  TForm1& form() { return *form_; }
  const MainFormControls& c() { return form_->controls(); }
  QString ExeDir() const { return exeDir_.path(); }
  // A new folder under the test's scratch folder.
  QString MakeFolder(const QString& relative);
  QString Scratch() const { return scratch_.path(); }
  // The texts of Memo1's entries, without their separator lines.
  QStringList LogEntries();

  // The executable the window believes it is; "" for "wgmq" in the
  // program folder.
  QString exePath_;
  QStringList errors_;  // error messages shown, in order
  std::deque<std::optional<QString>> dialogAnswers_;  // next file dialog answers
  QStringList dialogTitles_;
  std::deque<std::optional<QString>> folderAnswers_;  // next folder dialog answers
  QStringList folderTitles_;
  std::deque<std::optional<int>> choiceAnswers_;  // next list choice answers
  QList<ChoiceRequest> choiceRequests_;

 private:
  QTemporaryDir exeDir_;
  QTemporaryDir scratch_;
  QString startDir_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace wgmq::test
