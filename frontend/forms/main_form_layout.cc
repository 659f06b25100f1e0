/*
 * Builds the main window's widgets in code: a font, a central tab widget whose four pages are each
 * filled by their own builder, the menu bar and the status bar. Small factory helpers give each
 * control an object name, an accessible name, an optional hint as tooltip and description, and an
 * optional integer tag kept as a dynamic property that TagOf reads back. Each builder stores the
 * pointers it creates in the shared MainFormControls, which BuildMainForm returns by value; the
 * widgets belong to their Qt parents, so the struct only points at them.
 */
#include "frontend/forms/main_form_layout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace wgmq {
namespace {

// Shown as tooltip and read as accessible description on each of the seven dump combos of the main
// tab.
const QString kDumpHint = QStringLiteral("辞書データを選択してください");

// Names a control and gives it what a screen reader reads: the accessible
// name (its caption unless told otherwise) and the hint as description.
template <typename W>
W* Named(W* control, const char* name, const QString& accessibleName,
         const QString& hint = QString(), int tag = 0) {
  // The object name is what findChild looks a control up by; every name passed here is ASCII, so
  // the Latin-1 conversion keeps it as written.
  control->setObjectName(QString::fromLatin1(name));
  control->setAccessibleName(accessibleName);
  // An empty hint sets neither tooltip nor description.
  if (!hint.isEmpty()) {
    control->setToolTip(hint);
    control->setAccessibleDescription(hint);
  }
  // Tag 0 stores nothing: TagOf then reads an unset property, whose invalid QVariant converts to
  // 0, so an untagged control and a tag of 0 read alike.
  if (tag != 0) control->setProperty(kTagProperty, tag);
  return control;
}

// A label's accessible name is its text, whatever the program puts there
// later, so it is not fixed here; `description` says what a label that
// shows a value is about.
QLabel* Label(QWidget* parent, const char* name, const QString& text,
              const QString& description = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  if (!description.isEmpty()) label->setAccessibleDescription(description);
  return label;
}

// A coloured band with a caption, as the slot and section captions are.
QLabel* Band(QWidget* parent, const char* name, const QString& text) {
  QLabel* band = Label(parent, name, text);
  // The band is filled with the palette's window colour and drawn as a raised panel with centred
  // text.
  band->setAutoFillBackground(true);
  band->setFrameShape(QFrame::Panel);
  band->setFrameShadow(QFrame::Raised);
  band->setAlignment(Qt::AlignCenter);
  return band;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& text,
                         const QString& accessibleName, const QString& hint = QString(),
                         int tag = 0) {
  // Caption and accessible name are passed separately because icon-only buttons have an empty
  // caption.
  auto* button = Named(new QToolButton(parent), name, accessibleName, hint, tag);
  button->setText(text);
  return button;
}

QToolButton* BrowseButton(QWidget* parent, const char* name, const QString& accessibleName,
                          int tag = 0) {
  // No caption: the folder icon from the parent's style is all that shows, so the accessible name
  // is the only name a screen reader gets.
  QToolButton* button = SpeedButton(parent, name, QString(), accessibleName, QString(), tag);
  button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
  return button;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text,
                    const QString& hint = QString()) {
  // A push button's accessible name is simply its caption.
  return Named(new QPushButton(text, parent), name, text, hint);
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& text,
                    const QString& accessibleName, bool checked) {
  // The accessible name is passed separately from the text because a box may have no text, as the
  // kanaflip box on the main tab has none.
  auto* box = Named(new QCheckBox(text, parent), name, accessibleName);
  box->setChecked(checked);
  return box;
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text,
                const QString& accessibleName, int tag = 0) {
  auto* edit = Named(new QLineEdit(text, parent), name, accessibleName, QString(), tag);
  // Puts the cursor at the start so a text longer than the field shows its beginning.
  edit->setCursorPosition(0);
  return edit;
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, const QString& text,
                        const QString& accessibleName, int tag = 0) {
  QLineEdit* edit = Edit(parent, name, text, accessibleName, tag);
  edit->setReadOnly(true);
  return edit;
}

QComboBox* EditableCombo(QWidget* parent, const char* name, const QString& accessibleName,
                         const QString& hint = QString(), int tag = 0) {
  auto* combo = Named(new QComboBox(parent), name, accessibleName, hint, tag);
  combo->setEditable(true);
  // Return must not add the typed text to the list: the list is the history
  // (or the folder's files), filled by the program alone.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The combo's inner line edit is a separate, focusable widget, so it gets the same accessible
  // name.
  combo->lineEdit()->setAccessibleName(accessibleName);
  // Width follows six characters plus an icon, not the longest list item, so long file names in
  // the list do not widen the layout.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(6);
  return combo;
}

QAction* Action(QMenu* menu, const char* name, const QString& text) {
  auto* action = menu->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// Fills the main page top to bottom: the profile row, seven dump rows, three script slots with the
// kanaflip box, and the run and output row.
void BuildMainTab(QWidget* tab, MainFormControls& c) {
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);

  auto* profileRow = new QHBoxLayout;
  c.lbProfileName = Band(tab, "lbProfileName", QStringLiteral("プロファイル"));
  c.btnProfileOpen = BrowseButton(tab, "btnProfileOpen", QStringLiteral("プロファイル選択"));
  c.cbbProfileName = EditableCombo(tab, "cbbProfileName", QStringLiteral("プロファイル"));
  // No inline completion: folders open as the path is typed, so the text
  // must be what the user typed and nothing more.
  c.cbbProfileName->setCompleter(nullptr);
  c.lbProfileName->setBuddy(c.cbbProfileName);
  profileRow->addWidget(c.lbProfileName);
  profileRow->addWidget(c.btnProfileOpen);
  // Stretch 1: the combo takes all the row's spare width, while band and button keep their size
  // hints.
  profileRow->addWidget(c.cbbProfileName, 1);
  layout->addLayout(profileRow);

  c.lbConvertText = Band(tab, "lbConvertText", QStringLiteral("変換対象テキストファイル"));
  layout->addWidget(c.lbConvertText);
  auto* dumps = new QGridLayout;
  dumps->setVerticalSpacing(2);
  // Rows are numbered from 1: the combo and kind edit of row 3 are named cbbTxt3 and edCbTxt3,
  // carry tag 3, sit at index 2 of cbbTxt and edCbTxt and go in grid row 2.
  for (int row = 1; row <= 7; ++row) {
    const QString number = QString::number(row);
    const QByteArray comboName = "cbbTxt" + number.toLatin1();
    const QByteArray editName = "edCbTxt" + number.toLatin1();
    // Named copies the object name into a QString at once, so the byte array going out of scope at
    // the end of the iteration does no harm.
    QComboBox* combo = EditableCombo(tab, comboName.constData(),
                                     QStringLiteral("変換対象テキストファイル ") + number,
                                     kDumpHint, row);
    QLineEdit* edit =
        ReadOnlyEdit(tab, editName.constData(), QString(),
                     QStringLiteral("変換対象テキストファイル ") + number + QStringLiteral(" の種類"),
                     row);
    edit->setFocusPolicy(Qt::ClickFocus);  // skipped by the Tab key
    c.cbbTxt[row - 1] = combo;
    c.edCbTxt[row - 1] = edit;
    dumps->addWidget(combo, row - 1, 0);
    dumps->addWidget(edit, row - 1, 1);
  }
  // Equal stretch: each combo and its kind edit share the spare width half and half.
  dumps->setColumnStretch(0, 1);
  dumps->setColumnStretch(1, 1);
  // Only the first combo gets preset items; clearing the index and the edit text afterwards leaves
  // them in the list with nothing chosen at start.
  c.cbbTxt[0]->addItems({QStringLiteral("91.txt"), QStringLiteral("01.txt"),
                         QStringLiteral("05.txt")});
  c.cbbTxt[0]->setCurrentIndex(-1);
  c.cbbTxt[0]->setEditText(QString());
  layout->addLayout(dumps);

  c.lbScriptExe = Band(tab, "lbScriptExe", QStringLiteral("実行用スクリプトファイル(*.exe)"));
  layout->addWidget(c.lbScriptExe);
  auto* scripts = new QGridLayout;
  scripts->setVerticalSpacing(2);
  struct Slot {
    const char* button;
    const char* panel;
    const char* edit;
    const char* caption;
    const char* initial;
  };
  const Slot slotRows[3] = {
      {"btnGlossmillSelect", "pnglossmill", "edGlossmill", "glossmill", "glossmill.exe"},
      {"btnKanaflipSelect", "pnKanaflip", "edKanaflip", "kanaflip", "kanaflip001a.exe"},
      {"btnLinkweldSelect", "pnLinkweld", "edLinkWeld", "linkweld", "linkweld001.exe"},
  };
  // Pointers to the member fields let the loop store each slot's band and edit in its own named
  // field.
  QLabel** panels[3] = {&c.pnglossmill, &c.pnKanaflip, &c.pnLinkweld};
  QLineEdit** edits[3] = {&c.edGlossmill, &c.edKanaflip, &c.edLinkWeld};
  for (int i = 0; i < 3; ++i) {
    const QString caption = QString::fromLatin1(slotRows[i].caption);
    // Tags differ by one: slot i's button carries i and its edit i + 1, so the first button (tag
    // 0) stores no property and reads 0, while slot 1 gives 1 and 2.
    c.btnScriptSelect[i] =
        BrowseButton(tab, slotRows[i].button, caption + QStringLiteral(" 選択"), i);
    *panels[i] = Band(tab, slotRows[i].panel, caption);
    (*panels[i])->setMinimumWidth(70);
    *edits[i] = ReadOnlyEdit(tab, slotRows[i].edit, QString::fromLatin1(slotRows[i].initial),
                             caption + QStringLiteral(" 実行ファイル"), i + 1);
    scripts->addWidget(c.btnScriptSelect[i], i, 0);
    scripts->addWidget(*panels[i], i, 1);
    scripts->addWidget(*edits[i], i, 2);
  }
  // The box has no text; its accessible name alone says what it does.
  c.CbKanaflip = CheckBox(tab, "CbKanaflip", QString(), QStringLiteral("kanaflip を実行する"),
                          true);
  // Grid row 1, column 3 puts the box beside the second slot, the kanaflip one.
  scripts->addWidget(c.CbKanaflip, 1, 3);
  // Only the edit column stretches, so the path edits take the spare width.
  scripts->setColumnStretch(2, 1);
  layout->addLayout(scripts);

  auto* outputRow = new QHBoxLayout;
  c.btnExec = Button(tab, "btnExec", QStringLiteral("実行"), QStringLiteral("処理を実行します"));
  c.btnExec->setIcon(tab->style()->standardIcon(QStyle::SP_MediaPlay));
  c.lbOutput = Label(tab, "lbOutput", QStringLiteral("出力ファイル名"));
  c.btnDefaultOutname = SpeedButton(tab, "btnDefaultOutname", QStringLiteral("標準"),
                                    QStringLiteral("標準"));
  c.btnExpl = SpeedButton(tab, "btnExpl", QStringLiteral("Expl."), QStringLiteral("Expl."),
                          QStringLiteral("エクスプローラを起動します"));
  // The output name starts as the same text the options tab's default output name starts with.
  c.edOutput = Edit(tab, "edOutput", QStringLiteral("出力.txt"), QStringLiteral("出力ファイル名"));
  c.lbOutput->setBuddy(c.edOutput);
  c.btnOutnameSelect = BrowseButton(tab, "btnOutnameSelect", QStringLiteral("出力ファイル選択"));
  auto* outputBox = new QVBoxLayout;
  auto* outputLabels = new QHBoxLayout;
  outputLabels->addWidget(c.lbOutput);
  outputLabels->addStretch(1);
  outputLabels->addWidget(c.btnDefaultOutname);
  outputLabels->addWidget(c.btnExpl);
  auto* outputEdit = new QHBoxLayout;
  outputEdit->addWidget(c.edOutput, 1);
  outputEdit->addWidget(c.btnOutnameSelect);
  outputBox->addLayout(outputLabels);
  outputBox->addLayout(outputEdit);
  // A minimum of 80 by 44 pixels keeps the run button at least this big beside the two-line output
  // box.
  c.btnExec->setMinimumHeight(44);
  c.btnExec->setMinimumWidth(80);
  outputRow->addWidget(c.btnExec);
  outputRow->addLayout(outputBox, 1);
  layout->addLayout(outputRow);
  // The stretch takes the spare height, keeping the controls packed at the top.
  layout->addStretch(1);
}

// Fills the debug page: tool locations, the URL.ini button and header copy box, the batch row, and
// the batch and log text areas.
void BuildDebugTab(QWidget* tab, MainFormControls& c) {
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* tools = new QGridLayout;
  QLabel* mecab = Label(tab, "lbMeCab", QStringLiteral("MeCab:"));
  // The location labels start empty; the description says which location a value shown there
  // belongs to.
  c.lbMeCabDir = Label(tab, "lbMeCabDir", QString(), QStringLiteral("MeCab の場所"));
  QLabel* ebdump = Label(tab, "lbEbdump", QStringLiteral("EBDump"));
  c.lbEbdumpDir = Label(tab, "lbEbdumpDir", QString(), QStringLiteral("EBDump の場所"));
  tools->addWidget(mecab, 0, 0);
  tools->addWidget(c.lbMeCabDir, 0, 1);
  tools->addWidget(ebdump, 1, 0);
  tools->addWidget(c.lbEbdumpDir, 1, 1);
  tools->setColumnStretch(1, 1);
  layout->addLayout(tools);

  auto* options = new QHBoxLayout;
  c.btnUrlIni = Button(tab, "btnUrlIni", QStringLiteral("URL.ini"));
  c.cbHeaderDat = CheckBox(tab, "cbHeaderDat", QStringLiteral("header.datをコピーする"),
                           QStringLiteral("header.datをコピーする"), false);
  options->addWidget(c.btnUrlIni);
  options->addWidget(c.cbHeaderDat);
  options->addStretch(1);
  layout->addLayout(options);

  auto* batchRow = new QHBoxLayout;
  // Tag 1: the debug tab's batches echo every command.
  c.btnMakeBat = Button(tab, "btnMakeBat", QStringLiteral("生成"));
  c.btnMakeBat->setProperty(kTagProperty, 1);
  c.btnExecDebug = Button(tab, "btnExecDebug", QStringLiteral("実行"));
  c.btnExecDebug->setProperty(kTagProperty, 1);
  // Both run buttons have the caption 実行; this name tells the debug one apart from the main tab's
  // for a screen reader.
  c.btnExecDebug->setAccessibleName(QStringLiteral("実行 (デバッグ)"));
  c.btnDebugClear = Button(tab, "btnDebugClear", QStringLiteral("クリア"));
  c.edExecDelay = Edit(tab, "edExecDelay", QStringLiteral("300"),
                       QStringLiteral("実行までの待ち時間 (ms)"));
  c.edExecDelay->setMaximumWidth(60);
  QLabel* ms = Label(tab, "lbMs", QStringLiteral("ms"));
  batchRow->addWidget(c.btnMakeBat);
  batchRow->addWidget(c.btnExecDebug);
  batchRow->addWidget(c.btnDebugClear);
  batchRow->addWidget(c.edExecDelay);
  batchRow->addWidget(ms);
  batchRow->addStretch(1);
  layout->addLayout(batchRow);

  c.memoBat = Named(new QPlainTextEdit(tab), "memoBat", QStringLiteral("バッチ"));
  c.Memo1 = Named(new QPlainTextEdit(tab), "Memo1", QStringLiteral("デバッグログ"));
  c.Memo1->setReadOnly(true);
  // No wrapping and always-on scroll bars keep each log line on one row of the read-only log.
  c.Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  c.Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  c.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Stretch 1 against 2: the log gets two thirds of the spare height, the batch text one third.
  layout->addWidget(c.memoBat, 1);
  layout->addWidget(c.Memo1, 2);
}

// Fills the version page: a framed top panel with the debug button and four info labels, and a
// framed panel listing the three script files with their dates.
void BuildVersionTab(QWidget* tab, MainFormControls& c) {
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QFrame(tab);
  top->setObjectName(QStringLiteral("pnVersionTop"));
  top->setFrameShape(QFrame::StyledPanel);
  auto* topLayout = new QGridLayout(top);
  c.btnDebug = SpeedButton(top, "btnDebug", QString(), QStringLiteral("デバッグ"),
                           QStringLiteral("debug"));
  c.btnDebug->setIcon(tab->style()->standardIcon(QStyle::SP_MessageBoxInformation));
  c.lbSoftname = Label(top, "lbSoftname", QStringLiteral("ソフト名："));
  c.lbVersion = Label(top, "lbVersion", QStringLiteral("バージョン："));
  c.lbDate = Label(top, "lbDate", QStringLiteral("日付："));
  c.lbAuthor = Label(top, "lbAuthor", QStringLiteral("作者："));
  // The debug button spans the four label rows in column 0, pinned to the top.
  topLayout->addWidget(c.btnDebug, 0, 0, 4, 1, Qt::AlignTop);
  topLayout->addWidget(c.lbSoftname, 0, 1);
  topLayout->addWidget(c.lbVersion, 1, 1);
  topLayout->addWidget(c.lbDate, 2, 1);
  topLayout->addWidget(c.lbAuthor, 3, 1);
  topLayout->setColumnStretch(1, 1);
  layout->addWidget(top);

  auto* bottom = new QFrame(tab);
  bottom->setObjectName(QStringLiteral("pnVersionScripts"));
  bottom->setFrameShape(QFrame::StyledPanel);
  auto* bottomLayout = new QGridLayout(bottom);
  c.lbScriptHeading =
      Label(bottom, "lbScriptHeading", QStringLiteral("glossmillのスクリプト実行ファイル群"));
  // A copy of the label's own font with bold set, so only the weight changes.
  QFont bold = c.lbScriptHeading->font();
  bold.setBold(true);
  c.lbScriptHeading->setFont(bold);
  c.lbScriptAuthor = Label(bottom, "lbScriptAuthor", QStringLiteral("作者："));
  c.lbVerGmq = Label(bottom, "lbVerGmq", QString(), QStringLiteral("glossmill のファイル名"));
  c.lbVerKanaflip = Label(bottom, "lbVerKanaflip", QString(), QStringLiteral("kanaflip のファイル名"));
  c.lbVerLinkweld = Label(bottom, "lbVerLinkweld", QString(), QStringLiteral("linkweld のファイル名"));
  c.lbVergmqDate = Label(bottom, "lbVergmqDate", QString(), QStringLiteral("glossmill の日付"));
  c.lbVerkanaflipDate = Label(bottom, "lbVerkanaflipDate", QString(), QStringLiteral("kanaflip の日付"));
  c.lbVerLinkweldDate = Label(bottom, "lbVerLinkweldDate", QString(), QStringLiteral("linkweld の日付"));
  // Heading and author span both columns; below them, file names go in column 0 and dates in
  // column 1, rows 2 to 4.
  bottomLayout->addWidget(c.lbScriptHeading, 0, 0, 1, 2);
  bottomLayout->addWidget(c.lbScriptAuthor, 1, 0, 1, 2);
  QLabel* names[3] = {c.lbVerGmq, c.lbVerKanaflip, c.lbVerLinkweld};
  QLabel* dates[3] = {c.lbVergmqDate, c.lbVerkanaflipDate, c.lbVerLinkweldDate};
  for (int i = 0; i < 3; ++i) {
    bottomLayout->addWidget(names[i], 2 + i, 0);
    bottomLayout->addWidget(dates[i], 2 + i, 1);
  }
  bottomLayout->setColumnStretch(0, 1);
  bottomLayout->setColumnStretch(1, 1);
  layout->addWidget(bottom);
  layout->addStretch(1);
}

// Fills the options page: the SII tool path, the glossmill row with its 設定 button, two boxes
// checked by default, the default output name and the temporary-file box.
void BuildOptionsTab(QWidget* tab, MainFormControls& c) {
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* sii = new QHBoxLayout;
  c.btnOptSiiExeName = BrowseButton(tab, "btnOptSiiExeName", QStringLiteral("SII辞書ツール選択"));
  QLabel* siiLabel = Label(tab, "lbSiiExeName", QStringLiteral("SII辞書ツール"));
  c.edSiiExeName = Edit(tab, "edSiiExeName", QString(), QStringLiteral("SII辞書ツール"));
  siiLabel->setBuddy(c.edSiiExeName);
  sii->addWidget(c.btnOptSiiExeName);
  sii->addWidget(siiLabel);
  sii->addWidget(c.edSiiExeName, 1);
  layout->addLayout(sii);

  auto* reload = new QHBoxLayout;
  QLabel* reloadLabel =
      Label(tab, "lbReloadScriptExe", QStringLiteral("glossmillを初期状態の物に戻す"));
  c.btnReloadSCriptExe = Button(tab, "btnReloadSCriptExe", QStringLiteral("設定"));
  // The button's caption alone is 設定, so its accessible name repeats the label before it.
  c.btnReloadSCriptExe->setAccessibleName(QStringLiteral("glossmillを初期状態の物に戻す 設定"));
  reload->addWidget(reloadLabel);
  reload->addWidget(c.btnReloadSCriptExe);
  reload->addStretch(1);
  layout->addLayout(reload);

  c.cbExtLink = CheckBox(tab, "cbExtLink", QStringLiteral("プロファイルの関連付けを有効にする"),
                         QStringLiteral("プロファイルの関連付けを有効にする"), true);
  c.cbNumFile = CheckBox(tab, "cbNumFile", QStringLiteral("ファイル名が数字２桁のものだけ表示する"),
                         QStringLiteral("ファイル名が数字２桁のものだけ表示する"), true);
  layout->addWidget(c.cbExtLink);
  layout->addWidget(c.cbNumFile);

  auto* outname = new QHBoxLayout;
  QLabel* outnameLabel = Label(tab, "lbDefaultOutname", QStringLiteral("標準の出力ファイル名"));
  c.edDefaultOutname = Edit(tab, "edDefaultOutname", QStringLiteral("出力.txt"),
                            QStringLiteral("標準の出力ファイル名"));
  outnameLabel->setBuddy(c.edDefaultOutname);
  outname->addWidget(outnameLabel);
  outname->addWidget(c.edDefaultOutname, 1);
  layout->addLayout(outname);

  // Unlike the two boxes above, this one starts unchecked.
  c.cbDelTemp = CheckBox(tab, "cbDelTemp", QStringLiteral("一時ファイル($_*)をソフト終了時に消去する。"),
                         QStringLiteral("一時ファイル($_*)をソフト終了時に消去する。"), false);
  layout->addWidget(c.cbDelTemp);
  layout->addStretch(1);
}

// Builds the menu bar: a file menu, an option menu kept hidden, two actions placed straight on the
// bar, and a help menu with two separators.
void BuildMenus(QMainWindow* form, MainFormControls& c) {
  QMenuBar* bar = form->menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
  file->setObjectName(QStringLiteral("mnFile"));
  c.N1 = Action(file, "N1", QStringLiteral("プロファイル選択"));
  c.mnEnd = Action(file, "mnEnd", QStringLiteral("終了(&X)"));

  c.mnOption = bar->addMenu(QStringLiteral("オプション(&O)"));
  c.mnOption->setObjectName(QStringLiteral("mnOption"));
  c.N2 = Action(c.mnOption, "N2", QStringLiteral("４行表示(&4)"));
  c.N3 = Action(c.mnOption, "N3", QStringLiteral("７行表示(&7)"));
  c.mnDebug = Action(c.mnOption, "mnDebug", QStringLiteral("デバッグ(&D)"));
  // The option menu and its three actions exist but are hidden; code holding them can show them
  // again through setVisible.
  for (QAction* hidden : {c.N2, c.N3, c.mnDebug}) hidden->setVisible(false);
  c.mnOption->menuAction()->setVisible(false);

  // Actions added to the bar itself run on click without a drop-down; their texts keep trailing
  // spaces.
  c.mnEBDump = bar->addAction(QStringLiteral("EBDump(&E)   "));
  c.mnEBDump->setObjectName(QStringLiteral("mnEBDump"));
  c.mnSii = bar->addAction(QStringLiteral("SIIツール(&S)  "));
  c.mnSii->setObjectName(QStringLiteral("mnSii"));

  c.mnHelp = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
  c.mnHelp->setObjectName(QStringLiteral("mnHelp"));
  c.mnHelpPDF = Action(c.mnHelp, "mnHelpPDF", QStringLiteral("ヘルプ　PDF (&H)"));
  c.mnHelpHtml = Action(c.mnHelp, "mnHelpHtml", QStringLiteral("ヘルプ HTML (&M)"));
  c.mnHelp->addSeparator()->setObjectName(QStringLiteral("N4"));
  c.mnDownload = Action(c.mnHelp, "mnDownload", QStringLiteral("ダウンロード（WEB)"));
  c.mnWiki = Action(c.mnHelp, "mnWiki", QStringLiteral("SII辞書クリまとめWiki"));
  c.mnGlossmill = Action(c.mnHelp, "mnGlossmill", QStringLiteral("glossmill作者のページ"));
  c.mn2ch = Action(c.mnHelp, "mn2ch", QStringLiteral("２ｃｈ（WEB)"));
  c.mnHelp->addSeparator()->setObjectName(QStringLiteral("N5"));
  c.mnSiiHome = Action(c.mnHelp, "mnSiiHome", QStringLiteral("SIIホーム(&I)"));
}

}  // namespace

// Sets up the window, builds the four tabs in order, then the menus and status bar, and returns
// the pointers collected in c.
MainFormControls BuildMainForm(QMainWindow* form) {
  MainFormControls c;
  form->setObjectName(QStringLiteral("Form1"));
  form->setWindowTitle(kBaseCaption);
  form->setAccessibleName(kBaseCaption);
  QFont font;
  // The designed font is "ＭＳ ゴシック"; on Linux the IPA gothic of the setup
  // stands in for it, so Japanese text is drawn and not as boxes.
  font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                    QStringLiteral("IPAゴシック"), QStringLiteral("IPAexGothic"),
                    QStringLiteral("Noto Sans CJK JP")});
  // A size in pixels rather than points, so text is 12 pixels high on any screen.
  font.setPixelSize(12);
  form->setFont(font);

  auto* central = new QWidget(form);
  central->setObjectName(QStringLiteral("pnMain"));
  auto* centralLayout = new QVBoxLayout(central);
  centralLayout->setContentsMargins(0, 0, 0, 0);
  c.pgcMain = Named(new QTabWidget(central), "pgcMain", QStringLiteral("タブ"));
  c.pgcMain->tabBar()->setObjectName(QStringLiteral("pgcMainTabs"));
  centralLayout->addWidget(c.pgcMain);
  form->setCentralWidget(central);
  // The stored size is applied as it is, however small: the layouts set
  // no minimum on the window.
  form->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  centralLayout->setSizeConstraint(QLayout::SetNoConstraint);

  struct Page {
    QWidget** field;
    const char* name;
    const char* caption;
    void (*build)(QWidget*, MainFormControls&);
  };
  // Table order is tab order: main, debug, version and options at indexes 0 to 3.
  const Page pages[] = {
      {&c.tbsMain, "tbsMain", "メイン", BuildMainTab},
      {&c.tbsDebug, "tbsDebug", "デバッグ", BuildDebugTab},
      {&c.tbsVersion, "tbsVersion", "バージョン", BuildVersionTab},
      {&c.TabSheet2, "TabSheet2", "オプション", BuildOptionsTab},
  };
  // While a page's builder runs, its own tab field in c is not yet set; it is assigned only after
  // the build and addTab.
  for (const Page& page : pages) {
    const QString caption = QString::fromUtf8(page.caption);
    // Parented to the tab widget first, then addTab takes it into the tab stack.
    QWidget* tab = Named(new QWidget(c.pgcMain), page.name, caption);
    page.build(tab, c);
    c.pgcMain->addTab(tab, caption);
    *page.field = tab;
  }

  BuildMenus(form, c);
  // statusBar() creates the bar on its first call, so this also adds it to the window.
  c.statusBar = form->statusBar();
  c.statusBar->setObjectName(QStringLiteral("StatusBar1"));
  c.statusBar->setAccessibleName(QStringLiteral("ステータスバー"));
  return c;
}

// Reads the tag set through Named or setProperty; 0 when none was set.
int TagOf(const QWidget* control) {
  return control->property(kTagProperty).toInt();
}

}  // namespace wgmq
