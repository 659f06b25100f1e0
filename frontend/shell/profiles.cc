// Profiles: the data folder of one dictionary job with its "profile.gmq",
// opened, saved and loaded; the profile box and its history.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "frontend/job/dump_list.h"
#include "frontend/job/folder_watcher.h"
#include "frontend/job/output_name.h"
#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/ini_file.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

namespace {

const QString kProfileName = QStringLiteral("profile.gmq");
const QString kMain = QStringLiteral("wgmq");
const QString kDicTxt = QStringLiteral("DicTxt");
const QString kOtherApp = QStringLiteral("OtherApp");

QString DumpKey(int row) { return QStringLiteral("text-") + QString::number(row); }

}  // namespace

QString TForm1::ProfilePath() const { return JoinPath(DataFolder, kProfileName); }

ProfileValues TForm1::CurrentProfileValues() const {
  ProfileValues values;
  values.outputFileName = c_.edOutput->text();
  values.kanaflipEnable = c_.CbKanaflip->isChecked();
  for (int i = 0; i < 7; ++i) values.dumpNames[i] = DumpCombos[i]->currentText();
  values.meCabKey = MeCabKey;
  values.ebDumpKey = EBDumpKey;
  return values;
}

void TForm1::OpenProfileFolder(const QString& folder, OpenReason reason) {
  if (HasLineBreak(folder) || !QFileInfo(folder).isDir() || folder == DataFolder) return;
  if (DataFolder != ExeDir && !SaveProfile()) return;
  DataFolder = folder;
  QDir::setCurrent(DataFolder);
  AddDebugLog(DataFolder);
  ProfileExists = QFileInfo(ProfilePath()).isFile();
  LoadProfile();
  if (!ProfileExists) c_.edOutput->setText(MakeOutputName(LastPathElement(DataFolder)));
  provisional_ = reason == OpenReason::kTyping && !ProfileExists;
  RememberProfilePath(reason);
  RefreshDumpList(!ProfileExists);
  if (Watcher) {
    Watcher->Pause();
    Watcher->SetFolder(DataFolder);
    Watcher->Resume();
  }
  if (provisional_) provisionalValues_ = CurrentProfileValues();
}

bool TForm1::SaveProfile() {
  const ProfileValues values = CurrentProfileValues();
  // A folder passed on the way while typing a path, left as it was found:
  // writing a profile there would litter every folder on the way.
  if (provisional_ && values == provisionalValues_) return true;
  IniFile ini = IniFile::Load(ProfilePath());
  ini.WriteString(kMain, QStringLiteral("version"), Version.VersionText);
  ini.WriteString(kMain, QStringLiteral("OutputFileName"), values.outputFileName);
  ini.WriteBool(kMain, QStringLiteral("KanaflipEnable"), values.kanaflipEnable);
  for (int row = 1; row <= 7; ++row) {
    ini.WriteString(kDicTxt, DumpKey(row), values.dumpNames[row - 1]);
  }
  ini.WriteString(kOtherApp, QStringLiteral("MeCab_is1"), values.meCabKey);
  ini.WriteString(kOtherApp, QStringLiteral("EBDump"), values.ebDumpKey);
  QString error;
  if (!ini.Save(&error)) {
    ShowErrorMessage(this, error);
    return false;
  }
  if (provisional_) {
    // Something was changed in a folder reached by typing: now that it has
    // a profile it belongs in the history.
    provisional_ = false;
    AddToHistory(ProfilePath());
  }
  return true;
}

void TForm1::LoadProfile() {
  const IniFile ini = IniFile::Load(ProfilePath());
  // Without MeCab the box was disabled and unchecked when the window was
  // first shown; a profile must not turn the kanaflip step back on.
  c_.CbKanaflip->setChecked(ini.ReadBool(kMain, QStringLiteral("KanaflipEnable"), false) &&
                            c_.CbKanaflip->isEnabled());
  // The profile travels with the dumps: only bare names are taken from it,
  // so that no batch writes outside the data folder.
  QStringList refused;
  const auto bare = [&refused](const QString& name) {
    if (IsBareFileName(name)) return name;
    refused << name;
    return QString();
  };
  c_.edOutput->setText(
      bare(ini.ReadString(kMain, QStringLiteral("OutputFileName"), QStringLiteral("出力.txt"))));
  for (int row = 1; row <= 7; ++row) {
    DumpCombos[row - 1]->setEditText(bare(ini.ReadString(kDicTxt, DumpKey(row), QString())));
    const QString name = ini.ReadString(kDicTxt, DumpKey(row), QStringLiteral("xx"));
    AddDebugLog(name);
    QString line;
    QString error;
    if (!ReadFirstLine(IsBareFileName(name) ? name : QString(), &line, &error)) {
      ShowErrorMessage(this, error);
      line.clear();
    }
    DumpEdits[row - 1]->setText(FirstWord(line));
  }
  if (!refused.isEmpty()) {
    ShowErrorMessage(this, QStringLiteral("%1 の次の名前はデータフォルダのファイル名ではないため読み込みません:\n%2")
                               .arg(ProfilePath(), refused.join(u'\n')));
  }
  MeCabKey = ini.ReadString(kOtherApp, QStringLiteral("MeCab_is1"), QStringLiteral("MeCab_is1"));
  EBDumpKey = ini.ReadString(kOtherApp, QStringLiteral("EBDump"), QStringLiteral("EBDump"));
}

void TForm1::RememberProfilePath(OpenReason reason) {
  // While the user types, the box keeps what is being typed: putting the
  // profile path there would break the path under the cursor.
  if (reason != OpenReason::kTyping) c_.cbbProfileName->setEditText(ProfilePath());
  if (!provisional_) AddToHistory(ProfilePath());
}

void TForm1::AddToHistory(const QString& profilePath) {
  // Exact comparison: on Linux "/d/a" and "/d/A" are two folders.
  for (int i = 0; i < c_.cbbProfileName->count(); ++i) {
    if (c_.cbbProfileName->itemText(i) == profilePath) return;
  }
  const QString shown = c_.cbbProfileName->currentText();
  c_.cbbProfileName->addItem(profilePath);
  if (c_.cbbProfileName->currentText() != shown) {
    c_.cbbProfileName->setCurrentIndex(-1);
    c_.cbbProfileName->setEditText(shown);
  }
}

void TForm1::cbbProfileNameChange(OpenReason reason) {
  OpenProfileFolder(FolderPart(c_.cbbProfileName->currentText()), reason);
}

void TForm1::btnProfileOpenClick() {
  OpenFileRequest request;
  request.initialFolder = ParentFolderWithSlash(DataFolder);
  request.title = QStringLiteral("プロファイルの選択");
  request.filter = QStringLiteral("*.gmq(プロファイル)|*.gmq");
  request.fileName = kProfileName;
  if (const std::optional<QString> chosen = RunOpenFileDialog(this, request)) {
    c_.cbbProfileName->setEditText(*chosen);
    cbbProfileNameChange(OpenReason::kChosen);
  }
  QDir::setCurrent(DataFolder);
}

}  // namespace wgmq
