// The main window TForm1: its state, its life cycle (FormCreate, FormShow,
// FormClose, FormDestroy, run in the designed order) and the handlers of
// its controls. The member functions are defined in the files of what they
// do: this file's .cc holds the life cycle, debug_log.cc the debug log,
// settings.cc the settings and window position, profiles.cc the profiles,
// dropped_paths.cc, file_association.cc and desktop_shortcut.cc the rest
// of the shell, and the files under job/ and tools/ the conversion job and
// the tools.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "frontend/forms/main_form_layout.h"
#include "frontend/job/batch_text.h"
#include "frontend/shell/version.h"
#include "frontend/tools/book_dump.h"

class QCheckBox;

namespace wgmq {

class BookDumpRun;
class ForwardServer;
class TForm2;
class TFileChangeNotification;

// How the program was started. main() fills it from the process; tests
// give a program folder of their own.
struct StartInfo {
  QString exePath;         // the executable's full path
  QString exeDir;          // the program folder: settings, first data folder
  QStringList arguments;   // command-line arguments after the program name
  TVersion version;
  bool listenForForwarding = false;  // accept paths forwarded by a second start
};

// Why a data folder is being opened: typing in the profile box opens the
// folders on the way, which must not leave profile files behind.
enum class OpenReason { kChosen, kTyping };

// What a profile file holds, in the order it is written.
struct ProfileValues {
  QString outputFileName;
  bool kanaflipEnable = false;
  std::array<QString, 7> dumpNames;
  QString meCabKey;
  QString ebDumpKey;
  bool operator==(const ProfileValues&) const = default;
};

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate.
  explicit TForm1(const StartInfo& start, QWidget* parent = nullptr);
  // Runs FormDestroy.
  ~TForm1() override;

  const MainFormControls& controls() const { return c_; }
  // Whether the window has been shown (FormShow has run).
  bool IsShown() const;

  // State shared by the parts of the window.
  QString ExePath;
  QString ExeDir;
  QString DataFolder;
  QString MeCabKey;
  QString EBDumpKey;
  bool ProfileExists = false;
  bool FirstRun = false;
  int LogCount = 0;
  QString HelpPdfPath;
  QString HelpHtmlPath;
  std::unique_ptr<TFileChangeNotification> Watcher;
  std::array<QComboBox*, 7> DumpCombos{};
  std::array<QLineEdit*, 7> DumpEdits{};
  std::array<QLineEdit*, 3> ScriptEdits{};
  std::array<QLabel*, 3> ScriptPanels{};
  TVersion Version;

  // The debug log: one numbered entry per call.
  void AddDebugLog(const QString& text);

  // Settings and window position ("wgmq.ini", "pos.ini" in ExeDir). The
  // savers show an error naming the file and return false when it cannot
  // be written.
  void LoadSettings();
  bool SaveSettings();
  void LoadWindowPos();
  bool SaveWindowPos();

  // Profiles. OpenProfileFolder is the one way the data folder changes.
  void OpenProfileFolder(const QString& folder, OpenReason reason = OpenReason::kChosen);
  bool SaveProfile();
  void LoadProfile();
  void RememberProfilePath(OpenReason reason = OpenReason::kChosen);
  void cbbProfileNameChange(OpenReason reason = OpenReason::kChosen);
  void btnProfileOpenClick();
  QString ProfilePath() const;

  // A path forwarded by a second start (dwData 1 carries the path).
  void CopyDataReceived(quint32 dwData, const QByteArray& text);
  void RestoreOrRaise();

  void btnDebugClick();
  void btnDebugClearClick();
  void mnEndClick();

  // Dropped and forwarded paths: FilesDropped is the handler of a drop on
  // the window (each path logged, then analysed).
  void FilesDropped(const QStringList& paths);
  void AnalyseDroppedPaths(const QStringList& paths);

  // Conversion job. The handlers of buttons shared by several controls
  // take the sender's tag.
  void RefreshDumpList(bool autoSelect);
  bool cbTxt1Change(int row);  // false when the file could not be read
  // Sets a row's text and its identification, as the first showing of a
  // folder without a profile does; false when the file could not be read.
  bool SetDumpRow(int row, const QString& name);
  void cbNumFileClick();
  void btnDefaultOutnameClick();
  void btnOutnameSelectClick();
  void OutputNameDropped(const QStringList& paths);
  bool btnMakeBatClick(int tag);  // false when the batch text is not whole
  bool CheckJobInputs();
  void btnExecClick(int tag);
  void btnExplClick();
  void DeleteTempFiles();
  void OnFolderChanged(const QString& folder);
  void InstallOutputNameDrops();
  void RemoveOutputNameDrops();
  BatchJob CurrentBatchJob() const;

  // Tools and information.
  void DetectTools();
  void ScanScriptExes(const QStringList& paths);
  void AssignScriptExe(QLineEdit* slot, const QString& path);
  void btnScriptSelectClick(int tag);
  void btnReloadSCriptExeClick();
  void PaintScriptPanel(int slot);
  void CbKanaflipClick();
  void cbExtLinkClick();
  void ReadUrlIni();
  void ShowVersionInfo();
  void pgcMainChange();
  void edExecDelayChange();
  void edDefaultOutnameChange();
  void SetMenuIcon(QAction* item, const QString& file);
  QString FindSiiShortcut();
  // An outside EBDump when one is installed, otherwise our own bookdump:
  // book folder, subbook, a run with a progress dialog, then the rows.
  void mnEBDumpClick();
  // Whether a run of bookdump started from the menu is still going.
  bool IsBookDumpRunning() const { return !bookDumpRun_.isNull(); }
  void mnSiiClick();
  void btnOptSiiExeNameClick();
  bool WriteUrlIni();
  void mnHTMLJumpClick(QAction* sender);
  void OpenHelpFile(const QString& path);
  std::array<QAction*, 5> LinkItems() const;

  // The window of the hidden message, created hidden with this one.
  std::unique_ptr<TForm2> Form2;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();
  void ConnectHandlers();
  void StartListening();
  ProfileValues CurrentProfileValues() const;
  void AddToHistory(const QString& profilePath);
  bool BookDumpAvailable() const;
  void StartBookDump();
  void StartBookDumpRun(const QStringList& arguments, const QString& label, int showAfterMs,
                        std::function<void(const BookDumpResult&)> done);
  bool BookDumpSucceeded(const BookDumpResult& result, bool warningsAllowed);
  void BookDumpListed(const QString& book, const QString& folder, const BookDumpResult& result);
  void BookDumpFinished(const QString& folder, const BookDumpResult& result);

  MainFormControls c_;
  StartInfo start_;
  bool shown_ = false;
  std::unique_ptr<ForwardServer> forwardServer_;
  // A folder reached by typing that has no profile file: its profile is
  // written only when something in it was changed (compared with what it
  // showed when opened), and only then does it enter the history.
  bool provisional_ = false;
  ProfileValues provisionalValues_;
  bool closed_ = false;
  QString ebDumpProgram_;  // EBDump as found on PATH, "" when not found
  QString bookDumpProgram_;  // our bookdump as found by FindBookDump, "" when not found
  QPointer<BookDumpRun> bookDumpRun_;  // the run going on, if any
  std::array<QString, 5> linkUrls_;  // the help menu's link addresses
  QPointer<QObject> outputDrops_;
};

}  // namespace wgmq
