// Program-wide settings ("wgmq.ini") and the window's place ("pos.ini"),
// both in the program folder, read once at start-up and written once when
// the window closes.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/ini_file.h"
#include "frontend/shell/main_window.h"
#include "frontend/shell/window_position.h"

namespace wgmq {

namespace {

// Loads the program-wide settings from "wgmq.ini" into the window's controls and writes them back
// under the same sections and keys, and does the same for the window's size and place in
// "pos.ini", both found through ExeDir. LoadSettings gives each missing key a default, fills the
// profile box from up to eight history entries, and ends by running the profile change handler on
// the remembered profile. SaveSettings writes every key LoadSettings reads, plus the version text,
// and reports a failed write to the user. LoadWindowPos reads the size before the place, because
// the default place centres a window of that size.
const QString kMain = QStringLiteral("wgmq");
const QString kScriptExe = QStringLiteral("ScriptExe");
const QString kHistory = QStringLiteral("history");
const QString kOther = QStringLiteral("Other");
const char* const kScriptKeys[3] = {"glossmill", "kanaflip", "linkweld"};
constexpr int kHistoryKeys = 8;

QString HistoryKey(int n) { return QStringLiteral("hist-") + QString::number(n); }

QRect VirtualScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry() : QRect();
}

}  // namespace

void TForm1::LoadSettings() {
  const IniFile ini = IniFile::Load(JoinPath(ExeDir, QStringLiteral("wgmq.ini")));
  const QString shown = c_.cbbProfileName->currentText();
  c_.cbbProfileName->clear();
  c_.cbbProfileName->setEditText(shown);
  const QString prevProfile = ini.ReadString(kMain, QStringLiteral("prevProfile"), QString());
  c_.cbbProfileName->setEditText(prevProfile);
  c_.cbHeaderDat->setChecked(ini.ReadBool(kMain, QStringLiteral("headerDatCopy"), false));
  // Kept as text: the edit takes whatever the file holds, and "300" when the key is absent.
  c_.edExecDelay->setText(ini.ReadString(kMain, QStringLiteral("ExecDelay"), QStringLiteral("300")));
  c_.cbExtLink->setChecked(ini.ReadBool(kMain, QStringLiteral("ExtLink"), true));
  c_.cbNumFile->setChecked(ini.ReadBool(kMain, QStringLiteral("numFileOnly"), true));
  c_.edDefaultOutname->setText(
      ini.ReadString(kMain, QStringLiteral("defaultOutFilename"), QStringLiteral("出力.txt")));
  // The output name starts as the default output name each time the program starts.
  c_.edOutput->setText(c_.edDefaultOutname->text());
  c_.cbDelTemp->setChecked(ini.ReadBool(kMain, QStringLiteral("deleteTempFile"), false));
  for (int slot = 0; slot < 3; ++slot) {
    QLineEdit* edit = ScriptEdits[slot];
    // SaveSettings writes each slot's tooltip, so the tooltip is what is stored; when the key is
    // absent, the edit's current tooltip is passed back as the value.
    AssignScriptExe(edit, ini.ReadString(kScriptExe, QString::fromLatin1(kScriptKeys[slot]),
                                         edit->toolTip()));
  }
  for (int n = 0; n < kHistoryKeys; ++n) {
    const QString path = ini.ReadString(kHistory, HistoryKey(n), QString());
    // A blank entry, or one whose file is gone or is not a regular file, is skipped. Because
    // SaveSettings writes back only what the box holds, such an entry is lost at the next save.
    if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
    AddDebugLog(path);
    c_.cbbProfileName->addItem(path);
  }
  // Qt makes the first item added current, with its text; the box shows
  // the remembered profile all the same.
  c_.cbbProfileName->setCurrentIndex(-1);
  c_.cbbProfileName->setEditText(prevProfile);
  c_.edSiiExeName->setText(ini.ReadString(kOther, QStringLiteral("SiiExe"), QString()));
  // The menu item gets the program's icon only when that path names an existing file.
  if (QFileInfo(c_.edSiiExeName->text()).isFile()) SetMenuIcon(c_.mnSii, c_.edSiiExeName->text());
  // Runs once the box holds the history and shows the remembered profile, so the handler sees the
  // same state as a choice made by the user.
  cbbProfileNameChange(OpenReason::kChosen);
}

bool TForm1::SaveSettings() {
  IniFile ini = IniFile::Load(JoinPath(ExeDir, QStringLiteral("wgmq.ini")));
  ini.WriteString(kMain, QStringLiteral("version"), Version.VersionText);
  ini.WriteString(kMain, QStringLiteral("prevProfile"), c_.cbbProfileName->currentText());
  ini.WriteBool(kMain, QStringLiteral("headerDatCopy"), c_.cbHeaderDat->isChecked());
  ini.WriteString(kMain, QStringLiteral("ExecDelay"), c_.edExecDelay->text());
  ini.WriteBool(kMain, QStringLiteral("ExtLink"), c_.cbExtLink->isChecked());
  ini.WriteBool(kMain, QStringLiteral("numFileOnly"), c_.cbNumFile->isChecked());
  ini.WriteString(kMain, QStringLiteral("defaultOutFilename"), c_.edDefaultOutname->text());
  ini.WriteBool(kMain, QStringLiteral("deleteTempFile"), c_.cbDelTemp->isChecked());
  for (int slot = 0; slot < 3; ++slot) {
    ini.WriteString(kScriptExe, QString::fromLatin1(kScriptKeys[slot]),
                    ScriptEdits[slot]->toolTip());
  }
  for (int n = 0; n < kHistoryKeys; ++n) {
    // All eight keys are always written. With three items, for example, hist-3 to hist-7 are
    // written empty, and LoadSettings skips them.
    const QString path = n < c_.cbbProfileName->count() ? c_.cbbProfileName->itemText(n)
                                                        : QString();
    ini.WriteString(kHistory, HistoryKey(n), path);
    AddDebugLog(path);
  }
  ini.WriteString(kOther, QStringLiteral("SiiExe"), c_.edSiiExeName->text());
  QString error;
  // On failure the user sees the error text and false is returned; nothing is retried.
  if (!ini.Save(&error)) {
    ShowErrorMessage(this, error);
    return false;
  }
  return true;
}

void TForm1::LoadWindowPos() {
  const IniFile ini = IniFile::Load(JoinPath(ExeDir, QStringLiteral("pos.ini")));
  // With no primary screen this is an empty rectangle at the origin, so the default place centres
  // on (0, 0).
  const QRect screen = VirtualScreen();
  const int width = ini.ReadInteger(kMain, QStringLiteral("width"), kDefaultWidth);
  const int height = ini.ReadInteger(kMain, QStringLiteral("height"), kDefaultHeight);
  resize(width, height);
  // The default centres the window that resize() has just sized. On a 1920×1080 virtual screen at
  // the origin with the default size: left = 960 − 216 = 744 and top = 540 − 278 = 262.
  const int left = ini.ReadInteger(kMain, QStringLiteral("left"), CentredLeft(screen, width));
  const int top = ini.ReadInteger(kMain, QStringLiteral("top"), CentredTop(screen, height));
  move(left, top);
}

bool TForm1::SaveWindowPos() {
  IniFile ini = IniFile::Load(JoinPath(ExeDir, QStringLiteral("pos.ini")));
  // The window's frame position and its size, which move() and resize()
  // take back unchanged at the next start.
  const QRect bounds(pos(), size());
  ini.WriteInteger(kMain, QStringLiteral("left"), bounds.left());
  ini.WriteInteger(kMain, QStringLiteral("top"), bounds.top());
  ini.WriteInteger(kMain, QStringLiteral("width"), bounds.width());
  ini.WriteInteger(kMain, QStringLiteral("height"), bounds.height());
  QString error;
  if (!ini.Save(&error)) {
    ShowErrorMessage(this, error);
    return false;
  }
  return true;
}

}  // namespace wgmq
