// The layout of the main window: four tabs, every control with its object
// name, caption, hint (tool tip), tag and initial text, and the menus.
// Building the layout runs no handler; the window connects them afterwards.
//
// Every control carries an accessible name a person understands (its
// caption, or for a box without one the label beside it with its row
// number) and its hint as the accessible description, so that a screen
// reader can drive the window; object names never reach that interface.
#pragma once

#include <QString>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QWidget;

namespace wgmq {

// The caption the window has from its creation until it is first shown.
inline const QString kBaseCaption = QStringLiteral("glossmill支援ソフト");

struct MainFormControls {
  QTabWidget* pgcMain = nullptr;
  QWidget* tbsMain = nullptr;
  QWidget* tbsDebug = nullptr;
  QWidget* tbsVersion = nullptr;
  QWidget* TabSheet2 = nullptr;
  QStatusBar* statusBar = nullptr;

  // Main tab.
  QLabel* lbProfileName = nullptr;
  QToolButton* btnProfileOpen = nullptr;
  QComboBox* cbbProfileName = nullptr;
  QLabel* lbConvertText = nullptr;
  std::array<QComboBox*, 7> cbbTxt{};
  std::array<QLineEdit*, 7> edCbTxt{};
  QLabel* lbScriptExe = nullptr;
  std::array<QToolButton*, 3> btnScriptSelect{};  // Tag 0, 1, 2
  QLabel* pnglossmill = nullptr;
  QLabel* pnKanaflip = nullptr;
  QLabel* pnLinkweld = nullptr;
  QLineEdit* edGlossmill = nullptr;
  QLineEdit* edKanaflip = nullptr;
  QLineEdit* edLinkWeld = nullptr;
  QCheckBox* CbKanaflip = nullptr;
  QPushButton* btnExec = nullptr;
  QLabel* lbOutput = nullptr;
  QToolButton* btnDefaultOutname = nullptr;
  QToolButton* btnExpl = nullptr;
  QLineEdit* edOutput = nullptr;
  QToolButton* btnOutnameSelect = nullptr;

  // Debug tab.
  QLabel* lbMeCabDir = nullptr;
  QLabel* lbEbdumpDir = nullptr;
  QPushButton* btnUrlIni = nullptr;
  QCheckBox* cbHeaderDat = nullptr;
  QPushButton* btnMakeBat = nullptr;
  QPushButton* btnExecDebug = nullptr;
  QPushButton* btnDebugClear = nullptr;
  QLineEdit* edExecDelay = nullptr;
  QPlainTextEdit* memoBat = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

  // Version tab.
  QToolButton* btnDebug = nullptr;
  QLabel* lbSoftname = nullptr;
  QLabel* lbVersion = nullptr;
  QLabel* lbDate = nullptr;
  QLabel* lbAuthor = nullptr;
  QLabel* lbScriptHeading = nullptr;
  QLabel* lbScriptAuthor = nullptr;
  QLabel* lbVerGmq = nullptr;
  QLabel* lbVerKanaflip = nullptr;
  QLabel* lbVerLinkweld = nullptr;
  QLabel* lbVergmqDate = nullptr;
  QLabel* lbVerkanaflipDate = nullptr;
  QLabel* lbVerLinkweldDate = nullptr;

  // Options tab.
  QToolButton* btnOptSiiExeName = nullptr;
  QLineEdit* edSiiExeName = nullptr;
  QPushButton* btnReloadSCriptExe = nullptr;
  QCheckBox* cbExtLink = nullptr;
  QCheckBox* cbNumFile = nullptr;
  QLineEdit* edDefaultOutname = nullptr;
  QCheckBox* cbDelTemp = nullptr;

  // Menus.
  QAction* N1 = nullptr;
  QAction* mnEnd = nullptr;
  QMenu* mnOption = nullptr;  // hidden, never shown
  QAction* N2 = nullptr;
  QAction* N3 = nullptr;
  QAction* mnDebug = nullptr;
  QAction* mnEBDump = nullptr;
  QAction* mnSii = nullptr;
  QMenu* mnHelp = nullptr;
  QAction* mnHelpPDF = nullptr;
  QAction* mnHelpHtml = nullptr;
  QAction* mnDownload = nullptr;
  QAction* mnWiki = nullptr;
  QAction* mnGlossmill = nullptr;
  QAction* mn2ch = nullptr;
  QAction* mnSiiHome = nullptr;
};

// The property that holds a control's tag.
inline constexpr char kTagProperty[] = "tag";

// Builds every control into `form` (central widget, menu bar, status bar)
// and returns pointers to them; the form owns them. Sets the caption, the
// Japanese gothic font at 12 pixels and the tab order.
MainFormControls BuildMainForm(QMainWindow* form);

// A control's tag, 0 when it has none.
int TagOf(const QWidget* control);

}  // namespace wgmq
