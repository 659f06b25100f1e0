#include "frontend/job/folder_watcher.h"

#include "frontend/shell/main_window.h"

namespace wgmq {

// The watching thread itself comes with the conversion job; until then the
// watcher only remembers its folder.
TFileChangeNotification::TFileChangeNotification(Callback onChanged)
    : onChanged_(std::move(onChanged)) {}
TFileChangeNotification::~TFileChangeNotification() = default;
void TFileChangeNotification::SetFolder(const QString& folder) { folder_ = folder; }
void TFileChangeNotification::Start() {}
void TFileChangeNotification::Pause() {}
void TFileChangeNotification::Resume() {}
void TFileChangeNotification::Terminate() {}
void TFileChangeNotification::WaitFor() {}

void TForm1::OnFolderChanged(const QString& folder) {
  AddDebugLog(folder + QStringLiteral(" :ファイル変更キャッチ"));
  RefreshDumpList(false);
}

}  // namespace wgmq
