/*
 * Runs the main window's life cycle. The constructor connects the handlers, then FormCreate sets
 * up the state from StartInfo, and the first show that the program itself asks for runs FormShow
 * once. FormShow opens the first argument and only then starts listening for forwarded paths. A
 * close runs FormClose, which saves the profile, the settings and the position, then stops the
 * forward server, the bookdump run and the watcher before deleting temporary files. Paths
 * forwarded by a second start reach AnalyseDroppedPaths through CopyDataReceived, just as dropped
 * paths do.
 */
#include "frontend/shell/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "frontend/forms/message_form.h"
#include "frontend/job/folder_watcher.h"
#include "frontend/tools/book_dump_run.h"
#include "frontend/tools/script_exes.h"
#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/forward_message.h"
#include "frontend/platform/program_paths.h"
#include "frontend/platform/single_instance.h"

namespace wgmq {

namespace {
// Must equal the "TForm1" that main() passes to ForwardSocketPath, or a second start computes
// another socket path and finds nothing.
constexpr char kWindowClass[] = "TForm1";
}

TForm1::TForm1(const StartInfo& start, QWidget* parent)
    : QMainWindow(parent), Version(start.version), c_(BuildMainForm(this)), start_(start) {
  // Handlers are connected before FormCreate, so that the values LoadSettings puts into check
  // boxes and edit boxes already run their handlers.
  ConnectHandlers();
  FormCreate();
  Form2 = std::make_unique<TForm2>(this);
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::ConnectHandlers() {
  connect(c_.btnDebug, &QToolButton::clicked, this, &TForm1::btnDebugClick);
  connect(c_.btnDebugClear, &QPushButton::clicked, this, &TForm1::btnDebugClearClick);
  connect(c_.mnEnd, &QAction::triggered, this, &TForm1::mnEndClick);
  connect(c_.btnProfileOpen, &QToolButton::clicked, this, &TForm1::btnProfileOpenClick);
  connect(c_.N1, &QAction::triggered, this, &TForm1::btnProfileOpenClick);
  // The profile box reacts to the user alone: typing and picking. Text set
  // by the program opens nothing.
  connect(c_.cbbProfileName->lineEdit(), &QLineEdit::textEdited, this,
          [this] { cbbProfileNameChange(OpenReason::kTyping); });
  connect(c_.cbbProfileName, &QComboBox::textActivated, this,
          [this] { cbbProfileNameChange(OpenReason::kChosen); });
  // Check boxes and edit boxes run their handlers whenever their value
  // changes, also when the program sets it.
  connect(c_.CbKanaflip, &QCheckBox::toggled, this, &TForm1::CbKanaflipClick);
  connect(c_.cbExtLink, &QCheckBox::toggled, this, &TForm1::cbExtLinkClick);
  connect(c_.edDefaultOutname, &QLineEdit::textChanged, this, &TForm1::edDefaultOutnameChange);
  connect(c_.edExecDelay, &QLineEdit::textChanged, this, &TForm1::edExecDelayChange);
  connect(c_.pgcMain, &QTabWidget::currentChanged, this, &TForm1::pgcMainChange);
  connect(c_.cbNumFile, &QCheckBox::toggled, this, &TForm1::cbNumFileClick);
  // Rows are 0-based here; typing and picking both run cbTxt1Change for the same row.
  for (int row = 0; row < 7; ++row) {
    connect(c_.cbbTxt[row]->lineEdit(), &QLineEdit::textEdited, this,
            [this, row] { cbTxt1Change(row); });
    connect(c_.cbbTxt[row], &QComboBox::textActivated, this, [this, row] { cbTxt1Change(row); });
  }
  connect(c_.btnDefaultOutname, &QToolButton::clicked, this, &TForm1::btnDefaultOutnameClick);
  connect(c_.btnOutnameSelect, &QToolButton::clicked, this, &TForm1::btnOutnameSelectClick);
  for (QToolButton* button : c_.btnScriptSelect) {
    connect(button, &QToolButton::clicked, this,
            [this, button] { btnScriptSelectClick(TagOf(button)); });
  }
  connect(c_.btnReloadSCriptExe, &QPushButton::clicked, this, &TForm1::btnReloadSCriptExeClick);
  for (QPushButton* button : {c_.btnExec, c_.btnExecDebug}) {
    connect(button, &QPushButton::clicked, this, [this, button] { btnExecClick(TagOf(button)); });
  }
  connect(c_.btnMakeBat, &QPushButton::clicked, this,
          [this] { btnMakeBatClick(TagOf(c_.btnMakeBat)); });
  connect(c_.btnExpl, &QToolButton::clicked, this, &TForm1::btnExplClick);
  connect(c_.mnEBDump, &QAction::triggered, this, &TForm1::mnEBDumpClick);
  connect(c_.mnSii, &QAction::triggered, this, &TForm1::mnSiiClick);
  connect(c_.btnOptSiiExeName, &QToolButton::clicked, this, &TForm1::btnOptSiiExeNameClick);
  connect(c_.btnUrlIni, &QPushButton::clicked, this, &TForm1::WriteUrlIni);
  for (QAction* item : LinkItems()) {
    connect(item, &QAction::triggered, this, [this, item] { mnHTMLJumpClick(item); });
  }
  connect(c_.mnHelpPDF, &QAction::triggered, this, [this] { OpenHelpFile(HelpPdfPath); });
  connect(c_.mnHelpHtml, &QAction::triggered, this, [this] { OpenHelpFile(HelpHtmlPath); });
}

void TForm1::FormCreate() {
  ProfileExists = false;
  ExePath = start_.exePath;
  ExeDir = start_.exeDir;
  DataFolder = ExeDir;
  // Relative dump names from a profile are read against the current folder; main() made the
  // arguments absolute before this changes it.
  QDir::setCurrent(DataFolder);
  LogCount = 0;
  setAcceptDrops(true);
  MeCabKey = QStringLiteral("MeCab_is1");
  EBDumpKey = QStringLiteral("EBDump");
  DetectTools();
  for (int i = 0; i < 7; ++i) {
    DumpEdits[i] = c_.edCbTxt[i];
    DumpCombos[i] = c_.cbbTxt[i];
  }
  ScriptEdits = {c_.edGlossmill, c_.edKanaflip, c_.edLinkWeld};
  ScriptPanels = {c_.pnglossmill, c_.pnKanaflip, c_.pnLinkweld};
  // A missing "wgmq.ini" in the program folder means no settings were ever saved, so script
  // programs are searched for once.
  FirstRun = !QFileInfo::exists(JoinPath(ExeDir, QStringLiteral("wgmq.ini")));
  if (FirstRun) ScanScriptExes(ListScriptCandidates(ExeDir, ExePath));
  // The debug tab starts hidden; btnDebugClick toggles its visibility.
  c_.pgcMain->setTabVisible(c_.pgcMain->indexOf(c_.tbsDebug), false);
  // The watcher starts on the program folder; OpenProfileFolder moves it to each newly opened data
  // folder.
  Watcher = std::make_unique<TFileChangeNotification>(
      [this](const QString& folder) { OnFolderChanged(folder); });
  Watcher->SetFolder(DataFolder);
  Watcher->Start();
  LoadSettings();
  // toggled fires only on a change, so this call makes the file type's registration match the box
  // even when LoadSettings left it unchanged.
  cbExtLinkClick();
  ReadUrlIni();
  // A saved SII program name that is no existing file is replaced by the desktop shortcut's
  // target.
  if (!QFileInfo(c_.edSiiExeName->text()).isFile()) c_.edSiiExeName->setText(FindSiiShortcut());
  LoadWindowPos();
  HelpPdfPath = FindProgramFile(ExeDir, ExePath, QStringLiteral("help/help.pdf"));
  HelpHtmlPath = FindProgramFile(ExeDir, ExePath, QStringLiteral("help/html/help.html"));
  c_.mnHelpPDF->setVisible(QFileInfo(HelpPdfPath).isFile());
  c_.mnHelpHtml->setVisible(QFileInfo(HelpHtmlPath).isFile());
  InstallOutputNameDrops();
  c_.btnDefaultOutname->setToolTip(c_.edDefaultOutname->text());
  c_.btnDefaultOutname->setAccessibleDescription(c_.edDefaultOutname->text());
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Shows from the window system, such as a restore from minimized, are spontaneous; shown_ keeps
  // FormShow to the first show the program requested.
  if (!shown_ && !event->spontaneous()) {
    shown_ = true;
    FormShow();
  }
}

bool TForm1::IsShown() const { return shown_; }

void TForm1::FormShow() {
  RefreshDumpList(false);
  // MeCab counts as present only when the label names an existing folder. Without it the kanaflip
  // box is unchecked and disabled, and LoadProfile relies on that disabled state.
  const bool meCab = !c_.lbMeCabDir->text().isEmpty() && QFileInfo(c_.lbMeCabDir->text()).isDir();
  c_.edKanaflip->setEnabled(meCab);
  if (!meCab) c_.CbKanaflip->setChecked(false);
  c_.CbKanaflip->setEnabled(meCab);
  // This overrides the earlier enabling: the kanaflip edit box ends up enabled only while its box
  // is checked.
  c_.edKanaflip->setEnabled(c_.CbKanaflip->isChecked());
  // Only the first argument is analysed, as a single forwarded path would be.
  if (!start_.arguments.isEmpty()) AnalyseDroppedPaths({start_.arguments.first()});
  setWindowTitle(VersionedCaption(Version));
  setAccessibleName(windowTitle());
  // A second start finds the window only now that its caption carries the
  // version.
  if (start_.listenForForwarding) StartListening();
}

void TForm1::StartListening() {
  forwardServer_ = std::make_unique<ForwardServer>();
  connect(forwardServer_.get(), &ForwardServer::restoreRequested, this,
          &TForm1::RestoreOrRaise);
  connect(forwardServer_.get(), &ForwardServer::copyDataReceived, this,
          &TForm1::CopyDataReceived);
  QString error;
  // windowTitle() is the versioned caption set just above, which is what main() hashes from
  // VersionedCaption(version) in a second start.
  if (!forwardServer_->Listen(ForwardSocketPath(QString::fromLatin1(kWindowClass), windowTitle()),
                              &error)) {
    // Without the socket a second start cannot reach this window: it ends
    // silently, as it does when no window is found. The log says why.
    AddDebugLog(error);
    // A null server makes the reset in FormClose do nothing.
    forwardServer_.reset();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TForm1::FormClose() {
  closed_ = true;
  // The close goes on after a failed write: the message has told the user
  // which file was not written, and refusing to close would trap them.
  if (!c_.cbbProfileName->currentText().isEmpty()) SaveProfile();
  SaveSettings();
  SaveWindowPos();
  // Stopped after the saves: from here on a second start finds no socket.
  forwardServer_.reset();
  // A dump still being written ends with the window, its temporary files
  // removed by bookdump itself.
  if (bookDumpRun_) bookDumpRun_->Stop();
  if (Watcher) {
    // The watcher is stopped and waited for before it is destroyed, so its callback into this
    // window cannot run afterwards.
    Watcher->Terminate();
    Watcher->WaitFor();
    Watcher.reset();
  }
  DeleteTempFiles();
}

void TForm1::FormDestroy() { RemoveOutputNameDrops(); }

void TForm1::CopyDataReceived(quint32 dwData, const QByteArray& text) {
  // Only dwData 1 carries a path; any other value is ignored.
  if (dwData != 1) return;
  // The forwarded bytes are the path as the file system names it.
  const QString path = QFile::decodeName(text);
  AddDebugLog(path + QStringLiteral("---mesg"));
  AnalyseDroppedPaths({path});
}

void TForm1::RestoreOrRaise() {
  // A minimized window is restored; an open one is only brought to the front and focused.
  if (isMinimized()) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
  } else {
    raise();
    activateWindow();
  }
}

void TForm1::btnDebugClick() {
  const int index = c_.pgcMain->indexOf(c_.tbsDebug);
  c_.pgcMain->setTabVisible(index, !c_.pgcMain->isTabVisible(index));
}

void TForm1::btnDebugClearClick() { c_.memoBat->clear(); }

// Closing through close() goes through closeEvent, so the menu item saves everything just as the
// title bar's button does.
void TForm1::mnEndClick() { close(); }

}  // namespace wgmq
